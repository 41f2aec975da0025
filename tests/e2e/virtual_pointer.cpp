// A pointer for a headless compositor, which has none: a Wayland client of
// wlroots' zwlr_virtual_pointer_v1 or of KWin's org_kde_kwin_fake_input (which
// also has keys), speaking the wire protocol itself (a handful of requests need
// no client library). Each argument is one step:
//   move:X,Y    the pointer to that point of the output, absolutely
//   press       the left button down      release   the left button up
//   keydown:K   the key of Linux key code K down (KWin only)    keyup:K   up
//   wait:MS     a pause
// The output's size is given first: virtual_pointer WIDTHxHEIGHT STEP...
// It connects to WAYLAND_DISPLAY (a path, or a name in XDG_RUNTIME_DIR) and
// returns once the compositor has handled every step.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <chrono>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kBtnLeft = 0x110; // BTN_LEFT of linux/input-event-codes.h

int sock = -1;
std::uint32_t nextId = 2; // 1 is wl_display

// One request: the object, the opcode and the arguments, 32-bit words.
class Message {
  public:
    Message(std::uint32_t object, std::uint16_t opcode) : object_(object), opcode_(opcode) {}
    Message& Word(std::uint32_t w) {
        words_.push_back(w);
        return *this;
    }
    Message& Text(const std::string& s) {
        Word(static_cast<std::uint32_t>(s.size() + 1));
        std::vector<std::uint32_t> padded((s.size() + 4) / 4, 0);
        std::memcpy(padded.data(), s.c_str(), s.size());
        words_.insert(words_.end(), padded.begin(), padded.end());
        return *this;
    }
    void Send() const {
        std::vector<std::uint32_t> all = {object_,
                                          static_cast<std::uint32_t>((8 + 4 * words_.size()) << 16) |
                                              opcode_};
        all.insert(all.end(), words_.begin(), words_.end());
        const auto* bytes = reinterpret_cast<const char*>(all.data());
        std::size_t left = all.size() * 4;
        while (left > 0) {
            const ssize_t n = write(sock, bytes, left);
            if (n <= 0) {
                std::perror("write");
                std::exit(1);
            }
            bytes += n;
            left -= static_cast<std::size_t>(n);
        }
    }

  private:
    std::uint32_t object_;
    std::uint16_t opcode_;
    std::vector<std::uint32_t> words_;
};

struct Event {
    std::uint32_t object = 0;
    std::uint16_t opcode = 0;
    std::vector<std::uint32_t> words;
    std::string TextAt(std::size_t word) const {
        return reinterpret_cast<const char*>(&words[word + 1]);
    }
};

Event Read() {
    Event e;
    std::uint32_t head[2];
    auto readAll = [](void* to, std::size_t size) {
        auto* p = static_cast<char*>(to);
        while (size > 0) {
            const ssize_t n = read(sock, p, size);
            if (n <= 0) {
                std::fprintf(stderr, "the compositor closed the connection\n");
                std::exit(1);
            }
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    };
    readAll(head, sizeof head);
    e.object = head[0];
    e.opcode = static_cast<std::uint16_t>(head[1] & 0xffff);
    e.words.resize(((head[1] >> 16) - 8) / 4);
    readAll(e.words.data(), e.words.size() * 4);
    if (e.object == 1 && e.opcode == 0) { // wl_display.error
        std::fprintf(stderr, "protocol error %u on object %u: %s\n", e.words[1], e.words[0],
                     e.TextAt(2).c_str());
        std::exit(1);
    }
    return e;
}

// wl_display.sync: every request sent before has been handled when it returns.
void RoundTrip() {
    const std::uint32_t callback = nextId++;
    Message(1, 0).Word(callback).Send();
    for (;;) {
        const Event e = Read();
        if (e.object == callback && e.opcode == 0) {
            return;
        }
    }
}

std::uint32_t Now() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

int main(int argc, char** argv) {
    unsigned width = 0, height = 0;
    if (argc < 2 || std::sscanf(argv[1], "%ux%u", &width, &height) != 2) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT move:X,Y|press|release|wait:MS...\n",
                     argv[0]);
        return 2;
    }
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = display ? display : "wayland-0";
    if (path[0] != '/') {
        path = std::string(runtime ? runtime : "") + "/" + path;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    const std::uint32_t registry = nextId++;
    Message(1, 1).Word(registry).Send(); // wl_display.get_registry
    const std::uint32_t done = nextId++;
    Message(1, 0).Word(done).Send();
    std::uint32_t wlrName = 0, wlrVersion = 0, kdeName = 0, kdeVersion = 0;
    for (;;) {
        const Event e = Read();
        if (e.object == done) {
            break;
        }
        if (e.object == registry && e.opcode == 0) {
            const std::string name = e.TextAt(1);
            if (name == "zwlr_virtual_pointer_manager_v1") {
                wlrName = e.words[0];
                wlrVersion = e.words.back();
            } else if (name == "org_kde_kwin_fake_input") {
                kdeName = e.words[0];
                kdeVersion = e.words.back();
            }
        }
    }
    auto bind = [&](std::uint32_t name, const char* interface, std::uint32_t version) {
        const std::uint32_t id = nextId++;
        Message(registry, 0).Word(name).Text(interface).Word(version).Word(id).Send();
        return id;
    };
    // The requests of either protocol, by opcode.
    std::uint32_t pointer = 0;
    bool kde = false;
    if (wlrName != 0) {
        const std::uint32_t manager =
            bind(wlrName, "zwlr_virtual_pointer_manager_v1", wlrVersion > 1 ? 1 : wlrVersion);
        pointer = nextId++;
        Message(manager, 0).Word(0).Word(pointer).Send(); // create_virtual_pointer, the default seat
    } else if (kdeName != 0 && kdeVersion >= 4) {
        kde = true;
        pointer = bind(kdeName, "org_kde_kwin_fake_input", 4);
        Message(pointer, 0).Text("duplora-tests").Text("end-to-end tests").Send(); // authenticate
    } else {
        std::fprintf(stderr, "the compositor offers no virtual pointer\n");
        return 1;
    }
    RoundTrip();
    auto frame = [&] {
        if (!kde) {
            Message(pointer, 4).Send();
        }
    };
    auto fixed = [](unsigned v) { return static_cast<std::uint32_t>(v * 256); };
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        unsigned x = 0, y = 0, ms = 0, key = 0;
        if (std::sscanf(step.c_str(), "move:%u,%u", &x, &y) == 2) {
            if (kde) {
                Message(pointer, 9).Word(fixed(x)).Word(fixed(y)).Send(); // pointer_motion_absolute
            } else {
                Message(pointer, 1).Word(Now()).Word(x).Word(y).Word(width).Word(height).Send();
            }
            frame();
        } else if (step == "press" || step == "release") {
            const std::uint32_t state = step == "press" ? 1 : 0;
            if (kde) {
                Message(pointer, 2).Word(kBtnLeft).Word(state).Send();
            } else {
                Message(pointer, 2).Word(Now()).Word(kBtnLeft).Word(state).Send();
            }
            frame();
        } else if (kde && (std::sscanf(step.c_str(), "keydown:%u", &key) == 1 ||
                           std::sscanf(step.c_str(), "keyup:%u", &key) == 1)) {
            Message(pointer, 10).Word(key).Word(step.rfind("keydown", 0) == 0 ? 1 : 0).Send();
        } else if (std::sscanf(step.c_str(), "wait:%u", &ms) == 1) {
            RoundTrip();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
    }
    RoundTrip();
    if (!kde) {
        Message(pointer, 8).Send(); // destroy
        RoundTrip();
    }
    return 0;
}
