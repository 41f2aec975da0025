// A tiny Wayland client that asks the compositor for an xdg-activation token,
// as a launcher does before it starts a program, and prints it on a line of its
// own. It speaks the wire protocol itself (a handful of messages), on
// $WAYLAND_DISPLAY (a path, or a name in $XDG_RUNTIME_DIR). Status 1 when the
// compositor offers no xdg-activation or gives no token.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The objects of this client, by id (the display is always 1).
constexpr std::uint32_t kDisplay = 1, kRegistry = 2, kSync = 3, kActivation = 4, kToken = 5;

class Wire {
  public:
    explicit Wire(int fd) : fd_(fd) {}

    void Request(std::uint32_t object, std::uint16_t opcode,
                 const std::vector<std::uint32_t>& args) {
        std::vector<std::uint32_t> m = {object, 0};
        m.insert(m.end(), args.begin(), args.end());
        m[1] = (static_cast<std::uint32_t>(m.size() * 4) << 16) | opcode;
        const char* at = reinterpret_cast<const char*>(m.data());
        std::size_t left = m.size() * 4;
        while (left > 0) {
            const ssize_t sent = ::send(fd_, at, left, MSG_NOSIGNAL);
            if (sent <= 0) {
                std::exit(1);
            }
            at += sent;
            left -= static_cast<std::size_t>(sent);
        }
    }

    // The next event: its object, opcode and arguments as words.
    bool Next(std::uint32_t& object, std::uint16_t& opcode, std::vector<std::uint32_t>& args) {
        std::uint32_t header[2];
        if (!Read(header, sizeof header)) {
            return false;
        }
        object = header[0];
        opcode = static_cast<std::uint16_t>(header[1] & 0xffff);
        const std::size_t size = header[1] >> 16;
        if (size < 8 || size % 4 != 0) {
            return false;
        }
        args.assign((size - 8) / 4, 0);
        return args.empty() || Read(args.data(), size - 8);
    }

  private:
    bool Read(void* into, std::size_t size) {
        char* at = static_cast<char*>(into);
        while (size > 0) {
            const ssize_t got = ::recv(fd_, at, size, 0);
            if (got <= 0) {
                return false;
            }
            at += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }
    int fd_;
};

// A string argument: its length with the closing zero, then the bytes padded to words.
std::vector<std::uint32_t> StringWords(const std::string& s) {
    std::vector<std::uint32_t> words(1 + (s.size() + 1 + 3) / 4, 0);
    words[0] = static_cast<std::uint32_t>(s.size() + 1);
    std::memcpy(words.data() + 1, s.data(), s.size());
    return words;
}

std::string WordsString(const std::vector<std::uint32_t>& args, std::size_t at) {
    if (at >= args.size() || args[at] == 0 || (args[at] + 3) / 4 > args.size() - at - 1) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(args.data() + at + 1), args[at] - 1);
}

} // namespace

int main() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::string path = display ? display : "wayland-0";
    if (path[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        path = std::string(runtime ? runtime : "") + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "cannot reach %s\n", path.c_str());
        return 1;
    }
    Wire wire(fd);
    wire.Request(kDisplay, 1, {kRegistry}); // wl_display.get_registry
    wire.Request(kDisplay, 0, {kSync});     // wl_display.sync: the globals come first
    std::uint32_t object = 0, activationName = 0, version = 0;
    std::uint16_t opcode = 0;
    std::vector<std::uint32_t> args;
    for (;;) {
        if (!wire.Next(object, opcode, args)) {
            return 1;
        }
        if (object == kRegistry && opcode == 0 && args.size() >= 2 &&
            WordsString(args, 1) == "xdg_activation_v1") {
            activationName = args[0];
            version = args.back();
        }
        if (object == kDisplay && opcode == 0) {
            std::fprintf(stderr, "protocol error\n");
            return 1;
        }
        if (object == kSync) {
            break;
        }
    }
    if (activationName == 0) {
        std::fprintf(stderr, "no xdg_activation_v1\n");
        return 1;
    }
    std::vector<std::uint32_t> bind = {activationName};
    const auto name = StringWords("xdg_activation_v1");
    bind.insert(bind.end(), name.begin(), name.end());
    bind.push_back(version < 1 ? version : 1);
    bind.push_back(kActivation);
    wire.Request(kRegistry, 0, bind);       // wl_registry.bind
    wire.Request(kActivation, 1, {kToken}); // xdg_activation_v1.get_activation_token
    wire.Request(kToken, 3, {});            // xdg_activation_token_v1.commit
    for (;;) {
        if (!wire.Next(object, opcode, args)) {
            return 1;
        }
        if (object == kDisplay && opcode == 0) {
            std::fprintf(stderr, "protocol error\n");
            return 1;
        }
        if (object == kToken && opcode == 0) { // done(token)
            const std::string token = WordsString(args, 0);
            std::printf("%s\n", token.c_str());
            std::fflush(stdout);
            return token.empty() ? 1 : 0;
        }
    }
}
