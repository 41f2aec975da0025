// Duplora against its references on one private X server (Xvfb, no window
// manager), interleaved round by round so that machine noise hits all alike:
//   start-up   process start to the first paint that shows the program's
//              content, read back from the screen after each damage report:
//              Duplora the whole first board (coin backs in cells 0 and 29),
//              lmemory a card, the minimal Qt window its fill colour, xlogo its
//              logo (two colours);
//   CPU time   of all the program's threads from start to two seconds;
//   memory     resident set two seconds after start;
//   frames     when each animation frame reaches the screen after the click
//              that starts it, against the design times (multiples of 50 ms);
//   idle       CPU time and wake-ups per minute with the window idle and the
//              banner turning.
// Times are read when the damage report arrives: the driver waits in poll() on
// the X connection, never sleeps and never polls the screen.
// Prints a Markdown report on standard output.
#include "bench/start_watch.h"
#include "tests/e2e/desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace bench;

struct Options {
    std::string duplora, minimal, assets;
    std::string second; // another build of Duplora, measured in the same rounds
    int rounds = 5;
    // Lowest numbers of animations to play. Flips go by coin, un-flips and vanishes by pair, and
    // play goes on until the last of the three goals is met, so the other two may be passed.
    int flips = 100, unflips = 30, vanishes = 30;
    int idleSeconds = 60;
};

// ---- start-up and memory -----------------------------------------------------------

struct Program {
    // What to start and what it has yielded so far. A start that succeeds adds one value to each
    // of the five lists; one that fails adds none and raises `failures` instead, so the medians
    // rest on successful starts.
    std::string name;
    std::vector<std::string> argv;
    bool isDuplora = false;
    ContentTest shows;
    std::vector<double> startMs, mapMs, firstDamageMs, cpuMs, rssKb;
    int failures = 0;
};

// lmemory: its first card, a blue tile with a salmon disc, under the menu bar
// and the level line.
bool ShowsCard(e2e::Desktop& desktop, const Rect& w) {
    // The patch read below ends at x = 15 + 60 = 75 and y = 55 + 60 = 115, so a window of 80 by
    // 120 contains it; a smaller one has not shown its card yet.
    if (w.w < 80 || w.h < 120) {
        return false;
    }
    const Image card = desktop.Grab({w.x + 15, w.y + 55, 60, 60});
    bool blue = false, salmon = false;
    for (std::uint32_t p : card.pixels) {
        // The mask drops the top byte, which holds no colour. Both colours have to turn up
        // somewhere in the patch, so a bare blue tile does not count as a card.
        blue |= (p & 0xffffff) == 0x014a99;
        salmon |= (p & 0xffffff) == 0xf68466;
    }
    return blue && salmon;
}

// xlogo: the logo drawn on its background, two colours at least.
bool ShowsLogo(e2e::Desktop& desktop, const Rect& w) {
    // An empty rectangle would give a picture without pixels, and the loop below compares with
    // pixels[0].
    if (w.w <= 0 || w.h <= 0) {
        return false;
    }
    const Image all = desktop.Grab(w);
    for (std::uint32_t p : all.pixels) {
        if ((p & 0xffffff) != (all.pixels[0] & 0xffffff)) {
            return true;
        }
    }
    return false;
}

// Starts the program once and adds its figures to `program`. With `keep` the process is left
// running and its id goes to *kept, and the caller has to stop it; without `keep`, `kept` is not
// touched and may be null. After a failed start *kept also stays as it was, which the caller uses
// to tell.
void StartOnce(e2e::Desktop& desktop, Watcher& watcher, Program& program, bool keep,
               pid_t* kept) {
    watcher.Reset();
    const std::string log = desktop.logPath(program.name);
    // Taken before the spawn, so that creating and loading the process is part of the start-up
    // time.
    const auto t0 = Clock::now();
    const pid_t pid = Spawn(program.argv, ProgramEnvironment(desktop), log);
    std::optional<Clock::time_point> firstDamage, painted;
    // Run ends with true once `painted` is set, or gives up at the 10 s limit. `firstDamage` is
    // set in the same callback ahead of `painted`, so when `ok` holds both have a value and can be
    // dereferenced below.
    const bool ok = watcher.Run(
        t0 + std::chrono::seconds(10), [&] { return painted.has_value(); },
        [&](Clock::time_point at) {
            if (!firstDamage) {
                firstDamage = at;
            }
            // The time kept is the arrival of the damage report, not the moment the test ends, so
            // reading the screen back does not lengthen this report's result. Damage without the
            // content, such as an empty background, leaves `painted` unset and the wait goes on.
            if (program.shows(desktop, watcher.TargetRect())) {
                painted = at;
            }
        });
    if (!ok) {
        ++program.failures;
        std::fprintf(stderr, "%s: no first paint within 10 s (see %s)\n", program.name.c_str(),
                     log.c_str());
        Stop(pid);
        return;
    }
    program.startMs.push_back(MsSince(t0, *painted));
    program.mapMs.push_back(MsSince(t0, watcher.mapTime()));
    program.firstDamageMs.push_back(MsSince(t0, *firstDamage));
    // CPU time and resident memory two seconds after start; events are handled
    // meanwhile.
    watcher.Run(t0 + std::chrono::seconds(2), [] { return false; });
    // Both figures are read from the running process by its id, so they have to come before Stop.
    // Nanoseconds divided by 1e6 give milliseconds.
    program.cpuMs.push_back(SampleCpu(pid).cpuNs / 1e6);
    program.rssKb.push_back(static_cast<double>(StatusKb(pid, "VmRSS")));
    if (keep) {
        *kept = pid;
    } else {
        Stop(pid);
    }
}

// ---- frame timing ---------------------------------------------------------------------

// One animation on one cell: the pictures it shows in order and when each is due
// after the click. A picture that is drawn and covered before the screen is read
// counts as shown when the one covering it is.
struct Track {
    int col = 0, row = 0;
    std::string kind;
    std::vector<const Image*> pictures; // nullptr: a face (any picture not listed)
    // Runs parallel to `pictures`: dueMs[k] is the design time of pictures[k], counted from the
    // click.
    std::vector<int> dueMs;
    // Index of the first picture not yet seen; the track is finished when it equals
    // pictures.size().
    std::size_t next = 0;
};

struct FrameStats {
    // Milliseconds late (positive) or early (negative), one entry per frame. Each frame is entered
    // twice, under its kind and under "all".
    std::map<std::string, std::vector<double>> deviations; // by animation kind
    std::map<std::string, int> counts;
    int missed = 0;
};

// Plays the game through clicks and screen reads alone. It keeps its own picture of the board
// (which coins are left, which face each has, which unequal pair lies open) and updates it in Turn
// by the rules of the game, so each click has to go through Turn or NewDeal or the two drift
// apart. Tracks point at the pictures held here, so a Player must outlive them and stay where it
// is.
class Player {
  public:
    Player(e2e::Desktop& desktop, Watcher& watcher, const std::string& assets)
        : desktop_(desktop), watcher_(watcher) {
        back_ = LoadAsset(assets, "ficha.bmp");
        for (int i = 0; i < 3; ++i) {
            anim_[i] = LoadAsset(assets, "anim" + std::to_string(i) + ".bmp");
        }
        for (int i = 0; i < 5; ++i) {
            vanish_[i] = LoadAsset(assets, "acertou" + std::to_string(i) + ".bmp");
        }
    }

    // Plays until the counts are reached. Whenever only the last pair is left,
    // NEW deals again (the win message would need a dismissal).
    void Play(int flips, int unflips, int vanishes, FrameStats& stats) {
        window_ = watcher_.TargetRect();
        Learn();
        // A kind not yet seen is created by operator[] with a count of 0, so the first pass works
        // on an empty FrameStats.
        while (stats.counts["flip"] < flips || stats.counts["un-flip"] < unflips ||
               stats.counts["vanish"] < vanishes) {
            std::vector<int> present;
            for (int c = 0; c < 30; ++c) {
                if (present_[c]) {
                    present.push_back(c);
                }
            }
            if (present.size() <= 2) {
                NewDeal();
                continue;
            }
            // Compares un-flips done / wanted with vanishes done / wanted, multiplied out to stay
            // in whole numbers, and serves the kind that lags; a tie goes to the mismatch. With
            // goals of 30 and 30, 2 un-flips against 1 vanish give 60 <= 30, which is false, so an
            // equal pair is looked for.
            const bool wantMismatch = stats.counts["un-flip"] * vanishes <=
                                      stats.counts["vanish"] * unflips;
            int a = -1, b = -1;
            for (int x : present) {
                // The open unequal pair cannot be the first coin, as it still lies face up when
                // that is clicked. It may well be the second: the first click turns it back, so
                // the inner loop does not exclude it.
                if (x == blockedA_ || x == blockedB_) {
                    continue;
                }
                for (int y : present) {
                    if (y == x) {
                        continue;
                    }
                    // True when the pair is of the wanted sort: equal faces while a match is
                    // wanted, or different faces while a mismatch is wanted.
                    const bool same = face_[x] == face_[y];
                    if (same != wantMismatch) {
                        a = x;
                        b = y;
                        break;
                    }
                }
                if (a >= 0) {
                    break;
                }
            }
            // No coin that may be clicked first has a partner of the wanted sort, so a fresh deal
            // is the way on.
            if (a < 0) {
                NewDeal();
                continue;
            }
            Turn(a, b, stats);
        }
    }

  private:
    // Reads every face by turning the coins two by two; their frames count too.
    void Learn() {
        // A new deal has 30 closed coins and new places for the faces. An old open pair left in
        // blockedA_ and blockedB_ would make the first Turn wait for an un-flip that does not
        // come, and old entries in faces_ would keep numbers from the last deal.
        present_.fill(true);
        face_.fill(-1);
        faces_.clear();
        blockedA_ = blockedB_ = -1;
        // Turn needs somewhere to record; what these fifteen turns measure ends with this method
        // and does not reach the caller's counts.
        FrameStats ignored;
        // Turns 0 with 1, 2 with 3, up to 28 with 29, so each coin is seen once. Neighbours that
        // happen to be equal vanish on the spot, and Turn marks them as gone.
        for (int c = 0; c < 30; c += 2) {
            Turn(c, c + 1, ignored);
        }
    }

    void NewDeal() {
        // The NEW button acts on release over its drawn zone.
        Click(window_.x + 28, window_.y + 30);
        // The empty predicate makes Run handle events for the full 600 ms, so that the repaint of
        // the new deal is over before the first click of Learn is timed.
        const auto until = Clock::now() + std::chrono::milliseconds(600);
        watcher_.Run(until, [] { return false; });
        Learn();
    }

    void Turn(int a, int b, FrameStats& stats) {
        // The clicked coin's own flip has to be the first entry, since Measure looks at tracks[0]
        // to tell when the face is open.
        std::vector<Track> tracks{FlipTrack(a)};
        if (blockedA_ >= 0) {
            // The unequal pair shown turns back on the first tick of this flip.
            tracks.push_back(UnflipTrack(blockedA_));
            tracks.push_back(UnflipTrack(blockedB_));
        }
        Measure(a, tracks, stats);
        // The face of the first coin has to be known before the second is clicked, as Measure
        // compares the two to decide whether a vanish will follow.
        ReadFace(a);
        tracks = {FlipTrack(b)};
        Measure(b, tracks, stats, &a);
        // Follows the game: an equal pair leaves the board, an unequal one stays open until the
        // next first click. face_[b] was read inside Measure when its flip ended.
        if (face_[a] == face_[b]) {
            present_[a] = present_[b] = false;
            blockedA_ = blockedB_ = -1;
        } else {
            blockedA_ = a;
            blockedB_ = b;
        }
    }

    // Clicks cell `cell` and follows the tracks; for the second coin of a turn
    // (`first` given) the vanish tracks are added once its face is known.
    void Measure(int cell, std::vector<Track>& tracks, FrameStats& stats, const int* first = nullptr) {
        // Cells are numbered row by row, six to a row: cell 8 is column 8 % 6 = 2 and row 8 / 6 =
        // 1. The 17 moves the click from the corner into the cell.
        const auto t0 = Click(window_.x + kBoard.x + kCell * (cell % 6) + 17,
                              window_.y + kBoard.y + kCell * (cell / 6) + 17);
        // For a second coin this stays false until its face has been compared. Otherwise the
        // finished flip alone would satisfy allDone, and the vanish that may follow would go
        // unwatched.
        bool judged = first == nullptr;
        auto allDone = [&] {
            return judged && std::all_of(tracks.begin(), tracks.end(), [](const Track& t) {
                       return t.next == t.pictures.size();
                   });
        };
        const bool ok = watcher_.Run(
            t0 + std::chrono::milliseconds(1500), allDone, [&](Clock::time_point at) {
                // One grab of the whole board serves all tracks, so they are judged on the same
                // moment and the screen is read once per report.
                const Image board = desktop_.Grab({window_.x + kBoard.x, window_.y + kBoard.y,
                                                   kBoard.w, kBoard.h});
                for (auto& t : tracks) {
                    Advance(t, board, MsSince(t0, at), stats);
                }
                if (!judged && tracks[0].next == tracks[0].pictures.size()) {
                    // Reads the face from the same grab in which the flip was seen to end; a new
                    // grab could already show the first vanish picture.
                    const int fb = ReadFace(cell, &board);
                    judged = true;
                    if (fb == face_[*first]) {
                        for (int c : {*first, cell}) {
                            Track v;
                            v.col = c % 6;
                            v.row = c / 6;
                            v.kind = "vanish";
                            for (int i = 0; i < 5; ++i) {
                                // Due at 200, 250, 300, 350 and 400 ms after the second click, for
                                // both coins of the pair.
                                v.pictures.push_back(&vanish_[i]);
                                v.dueMs.push_back(200 + 50 * i);
                            }
                            tracks.push_back(v);
                            // The new track is tried on the present grab too, in case it already
                            // shows one of its pictures. It is reached through back() because
                            // push_back may have moved the tracks.
                            Advance(tracks.back(), board, MsSince(t0, at), stats);
                        }
                    }
                }
            });
        // Counted per coin: a vanish in which both coins fall short adds two here, though it adds
        // one to the counts below.
        for (const auto& t : tracks) {
            if (t.next != t.pictures.size()) {
                ++stats.missed;
            }
        }
        (void)ok;
        // The pair animations count once per pair.
        std::map<std::string, int> seen;
        for (const auto& t : tracks) {
            ++seen[t.kind];
        }
        for (const auto& [kind, n] : seen) {
            // A click that also turns an open pair back has one flip track and two un-flip tracks,
            // which adds 1 and 2 / 2 = 1. Unfinished tracks are counted as well, so lost frames do
            // not keep Play from reaching its goals.
            stats.counts[kind] += kind == "flip" ? n : n / 2;
        }
        // Settle: nothing left running before the next click.
        watcher_.Run(Clock::now() + std::chrono::milliseconds(60), [] { return false; });
    }

    // Moves the track on to the first picture, from `next` onwards, that the cell shows now.
    // Pictures skipped on the way get the same time: if a flip waits for its second picture and
    // the third is seen at 163 ms, the two deviations are 163 - 100 = 63 and 163 - 150 = 13. A
    // cell that matches nothing leaves the track unchanged.
    void Advance(Track& t, const Image& board, double ms, FrameStats& stats) {
        if (t.next == t.pictures.size()) {
            return;
        }
        const Image cell = board.Crop({t.col * kCell, t.row * kCell, kCell, kCell});
        for (std::size_t j = t.next; j < t.pictures.size(); ++j) {
            const Image* want = t.pictures[j];
            // A face is recognised by being none of the known pictures. The coin back has to be
            // among those, or a coin not yet turned would pass for an open one and end its flip at
            // once.
            const bool match = want ? cell == *want : !IsSprite(cell);
            if (match) {
                for (std::size_t k = t.next; k <= j; ++k) {
                    stats.deviations[t.kind].push_back(ms - t.dueMs[k]);
                    stats.deviations["all"].push_back(ms - t.dueMs[k]);
                }
                t.next = j + 1;
                return;
            }
        }
    }

    bool IsSprite(const Image& cell) const {
        if (cell == back_) {
            return true;
        }
        for (const auto& a : anim_) {
            if (cell == a) {
                return true;
            }
        }
        for (const auto& v : vanish_) {
            if (cell == v) {
                return true;
            }
        }
        return false;
    }

    // Finds the number of the face in cell `c` and stores it in face_. Numbers are given in the
    // order in which faces are first seen, so they mean something within one deal only. Without
    // `board` the screen is read afresh, which needs a coin that lies open and still.
    int ReadFace(int c, const Image* board = nullptr) {
        Image b = board ? *board
                        : desktop_.Grab({window_.x + kBoard.x, window_.y + kBoard.y, kBoard.w,
                                         kBoard.h});
        const Image cell = b.Crop({(c % 6) * kCell, (c / 6) * kCell, kCell, kCell});
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            if (faces_[i] == cell) {
                face_[c] = static_cast<int>(i);
                return face_[c];
            }
        }
        faces_.push_back(cell);
        face_[c] = static_cast<int>(faces_.size() - 1);
        return face_[c];
    }

    Track FlipTrack(int c) {
        Track t;
        t.col = c % 6;
        t.row = c / 6;
        t.kind = "flip";
        t.pictures = {&anim_[0], &anim_[1], &anim_[2], nullptr};
        // The third picture and the face are both due at 150 ms, so the third may be covered
        // before the screen is read; Advance then books both at the same time.
        t.dueMs = {50, 100, 150, 150};
        return t;
    }
    Track UnflipTrack(int c) {
        Track t;
        t.col = c % 6;
        t.row = c / 6;
        t.kind = "un-flip";
        t.pictures = {&anim_[0], &anim_[1], &anim_[2], &back_};
        // The times count from the click on the next coin. The un-flip starts on the first tick of
        // that flip, at 50 ms, so its frames come 50 ms later than those of a flip.
        t.dueMs = {100, 150, 200, 200};
        return t;
    }

    Clock::time_point Click(int x, int y) {
        Display* dpy = desktop_.display();
        XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
        // XSync sends the buffered request and waits for the server, so the pointer is in place
        // before the clock is read and its movement is not part of the measured time.
        XSync(dpy, False);
        // Read just before the press, which is the event that starts a flip; the release that
        // follows is not part of the reference time.
        const auto t0 = Clock::now();
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XSync(dpy, False);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
        return t0;
    }

    e2e::Desktop& desktop_;
    Watcher& watcher_;
    Rect window_;
    Image back_;
    std::array<Image, 3> anim_;
    std::array<Image, 5> vanish_;
    std::array<bool, 30> present_{};
    std::array<int, 30> face_{};
    std::vector<Image> faces_;
    // The unequal pair left open by the last turn, or -1 in both; the two are set and cleared
    // together.
    int blockedA_ = -1, blockedB_ = -1;
};

int Main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and steps past it. At the end of the line it returns an empty
        // string, which the check after the loop catches for the three needed options; for a
        // number, std::stoi throws and main reports it.
        auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--duplora") {
            o.duplora = value();
        } else if (a == "--second") {
            o.second = value();
        } else if (a == "--minimal") {
            o.minimal = value();
        } else if (a == "--assets") {
            o.assets = value();
        } else if (a == "--rounds") {
            o.rounds = std::stoi(value());
        } else if (a == "--frames") {
            o.flips = std::stoi(value());
            // Un-flips and vanishes are set to three tenths of the flips, at least one: 100 gives
            // 30, while 3 gives 9 / 10 = 0 and so 1.
            o.unflips = o.vanishes = std::max(1, o.flips * 3 / 10);
        } else if (a == "--idle") {
            o.idleSeconds = std::stoi(value());
        } else {
            std::fprintf(stderr,
                         "usage: %s --duplora PROGRAM --minimal PROGRAM --assets DIR "
                         "[--second PROGRAM] [--rounds N] [--frames FLIPS] "
                         "[--idle SECONDS]\n",
                         argv[0]);
            return 2;
        }
    }
    if (o.duplora.empty() || o.minimal.empty() || o.assets.empty()) {
        std::fprintf(stderr, "--duplora, --minimal and --assets are needed\n");
        return 2;
    }

    e2e::Desktop::Options desk;
    desk.windowManager = false;
    desk.trayHost = false;
    e2e::Desktop desktop(desk);
    Watcher watcher(desktop);
    const Image back = LoadAsset(o.assets, "ficha.bmp");

    // The positions matter: 0 is read below as Duplora and 2 as the minimal window, so a further
    // program belongs at the end.
    std::vector<Program> programs(4);
    programs[0].name = "Duplora";
    programs[0].argv = {o.duplora};
    programs[0].isDuplora = true;
    programs[0].shows = WholeFirstBoard(back);
    programs[1].name = "lmemory";
    programs[1].argv = {"lmemory"};
    programs[1].shows = ShowsCard;
    programs[2].name = "minimal Qt 6 window";
    programs[2].argv = {o.minimal};
    programs[2].shows = ShowsFill;
    programs[3].name = "xlogo";
    programs[3].argv = {"xlogo"};
    programs[3].shows = ShowsLogo;
    if (!o.second.empty()) {
        // Copied once the first entry is complete, so it takes over the content test. With
        // isDuplora off, its row shows the ratio to the first build instead of a blank.
        Program second = programs[0];
        second.name = "Duplora, second build";
        second.argv = {o.second};
        second.isDuplora = false;
        programs.push_back(second);
    }
    // Bound after the push_back above, which may move the elements and would leave an earlier
    // reference dangling.
    const Program& minimal = programs[2];
    // One warm-up start of each fills the page cache and font caches.
    for (auto& p : programs) {
        // The copy collects the warm-up's times and failures and is then dropped, so they stay out
        // of the report.
        Program scratch = p;
        StartOnce(desktop, watcher, scratch, false, nullptr);
    }
    for (int r = 0; r < o.rounds; ++r) {
        for (auto& p : programs) {
            StartOnce(desktop, watcher, p, false, nullptr);
        }
    }

    // Frames and idle on one more start of Duplora.
    FrameStats frames;
    CpuSample idleBefore, idleAfter;
    double idleSeconds = 0;
    {
        // A copy again, so that this additional start does not enter the medians of the rounds.
        Program p = programs[0];
        pid_t pid = 0;
        StartOnce(desktop, watcher, p, true, &pid);
        // Still 0 if the start failed; frames and idle are then skipped and the report goes on
        // without them.
        if (pid > 0) {
            Player player(desktop, watcher, o.assets);
            player.Play(o.flips, o.unflips, o.vanishes, frames);
            // Idle: the pointer away from the window, only the banner turning.
            XTestFakeMotionEvent(desktop.display(), -1, 1000, 750, CurrentTime);
            XSync(desktop.display(), False);
            // Lets the last repaints and the pointer's leaving die down before the first sample,
            // so they are not charged to idling.
            watcher.Run(Clock::now() + std::chrono::seconds(1), [] { return false; });
            idleBefore = SampleCpu(pid);
            const auto t = Clock::now();
            watcher.Run(t + std::chrono::seconds(o.idleSeconds), [] { return false; });
            idleAfter = SampleCpu(pid);
            // The time that really passed is used for the rates, not the one asked for.
            idleSeconds = MsSince(t, Clock::now()) / 1000;
            Stop(pid);
        }
    }

    // ---- the report ----
    const double dStart = Median(programs[0].startMs);
    const double dCpu = Median(programs[0].cpuMs);
    const double dRss = Median(programs[0].rssKb);
    std::printf("## Start-up and memory\n\n");
    std::printf("%d interleaved rounds after one warm-up round; medians. Start-up: process "
                "start to the first paint that shows the program's content, read from the "
                "screen after each damage report (Duplora: the whole first board, coin backs in "
                "the board's first and last cells; lmemory: its first card; the minimal Qt window: its fill colour; xlogo: "
                "its logo). CPU time: all threads, start to two seconds (schedstat). Memory: "
                "VmRSS two seconds after start.\n\n",
                o.rounds);
    std::printf("| program | start-up (ms) | Duplora / this | window mapped (ms) | first damage "
                "(ms) | CPU time (ms) | Duplora / this | resident memory (MB) | Duplora / this "
                "| failed starts |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& p : programs) {
        const double s = Median(p.startMs);
        const double c = Median(p.cpuMs);
        const double m = Median(p.rssKb);
        // The ratios divide Duplora's median by this row's, so above 1 means that Duplora takes
        // more: 120 ms against 100 ms gives 1.20. The strings made by Fixed live until the end of
        // the whole printf statement, which keeps the c_str() pointers valid.
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %d |\n", p.name.c_str(),
                    Fixed(s).c_str(), p.isDuplora ? "" : Fixed(dStart / s, 2).c_str(),
                    Fixed(Median(p.mapMs)).c_str(), Fixed(Median(p.firstDamageMs)).c_str(),
                    Fixed(c).c_str(), p.isDuplora ? "" : Fixed(dCpu / c, 2).c_str(),
                    Fixed(m / 1024).c_str(), p.isDuplora ? "" : Fixed(dRss / m, 2).c_str(),
                    p.failures);
    }
    for (const bool cpu : {false, true}) {
        std::printf("\nEvery %s (ms), round by round:\n\n", cpu ? "CPU time" : "start-up");
        for (const auto& p : programs) {
            std::printf("- %s:", p.name.c_str());
            for (double v : cpu ? p.cpuMs : p.startMs) {
                std::printf(" %s", Fixed(v).c_str());
            }
            std::printf("\n");
        }
    }
    // The targets, as ratios to the minimal Qt window of the same run.
    const RoundsRatio ratios[3] = {CompareRounds(programs[0].startMs, minimal.startMs),
                                   CompareRounds(programs[0].cpuMs, minimal.cpuMs),
                                   CompareRounds(programs[0].rssKb, minimal.rssKb)};
    // `ratios`, `targets` and `names` are read with the same index, so their order has to agree.
    const double targets[3] = {1.15, 1.2, 1.1};
    const char* names[3] = {"start-up to content", "CPU time to two seconds",
                            "resident memory at two seconds"};
    std::printf("\nDuplora against the minimal Qt window of this run: the ratio of the "
                "medians; beside it the median of the rounds' own ratios, and the range in which "
                "90 %% of the runs of these rounds drawn again at random put the ratio of the "
                "medians (how far a run of %d rounds moves it by the machine's noise alone):\n\n",
                o.rounds);
    std::printf("| measure | ratio | target | met | median of the rounds' ratios | 90 %% of "
                "the rounds drawn again |\n|---|---|---|---|---|---|\n");
    // A target is met by the unrounded ratio of the medians, equality included. A ratio of 1.153
    // is therefore shown as 1.15 and still reported as not met against 1.15.
    for (int i = 0; i < 3; ++i) {
        const RoundsRatio& r = ratios[i];
        std::printf("| %s | %s | %s | %s | %s | %s to %s |\n", names[i],
                    Fixed(r.ofMedians, 2).c_str(), Fixed(targets[i], 2).c_str(),
                    r.ofMedians <= targets[i] ? "yes" : "no", Fixed(r.ofRounds, 2).c_str(),
                    Fixed(r.low, 2).c_str(), Fixed(r.high, 2).c_str());
        std::fprintf(stderr,
                     "%s: %s x the minimal Qt window (target %s; the rounds' own ratios: "
                     "median %s; drawn again: %s to %s)\n",
                     names[i], Fixed(r.ofMedians, 2).c_str(), Fixed(targets[i], 2).c_str(),
                     Fixed(r.ofRounds, 2).c_str(), Fixed(r.low, 2).c_str(),
                     Fixed(r.high, 2).c_str());
    }

    std::printf("\n## Frame timing\n\n");
    std::printf("When each animation frame reaches the screen after the click that starts it, "
                "minus its design time (flip: 50, 100, 150 ms and the face at 150; un-flip: "
                "100, 150, 200 and the back at 200; vanish: 200 to 400 ms). A frame covered "
                "before the screen was read counts when the frame covering it shows.\n\n");
    std::printf("| animation | measured | frames | median deviation (ms) | worst deviation "
                "(ms) |\n|---|---|---|---|---|\n");
    for (const char* kind : {"flip", "un-flip", "vanish", "all"}) {
        const auto& d = frames.deviations[kind];
        double worst = 0;
        for (double v : d) {
            // The largest distance from the design time in either direction, shown without its
            // sign, while the median beside it keeps its sign.
            worst = std::max(worst, std::fabs(v));
        }
        const std::string n =
            std::string(kind) == "all" ? "" : std::to_string(frames.counts[kind]);
        std::printf("| %s | %s | %zu | %s | %s |\n", kind, n.c_str(), d.size(),
                    Fixed(Median(d)).c_str(), Fixed(worst).c_str());
    }
    std::printf("\nAnimations whose frames did not all show within 1.5 s: %d.\n", frames.missed);

    std::printf("\n## Idle\n\n");
    const double cpuMs = (idleAfter.cpuNs - idleBefore.cpuNs) / 1e6;
    // Factor from the measured span to one minute: 30 s give 2, 60 s give 1. The lower bound
    // avoids a division by zero when no idle time was measured.
    const double perMin = 60.0 / std::max(idleSeconds, 1e-9);
    std::printf("Window idle, banner turning, pointer away, %.0f s (the banner steps about 19 "
                "times a minute). CPU time from /proc/<pid>/task/*/schedstat, wake-ups are "
                "voluntary plus involuntary context switches of all threads.\n\n",
                idleSeconds);
    std::printf("| CPU time (ms/min) | share of one core | wake-ups per minute |\n|---|---|---|\n");
    std::printf("| %s | %s %% | %s |\n\n", Fixed(cpuMs * perMin, 2).c_str(),
                Fixed(cpuMs / (idleSeconds * 1000) * 100, 4).c_str(),
                Fixed((idleAfter.wakeups - idleBefore.wakeups) * perMin, 0).c_str());
    std::printf("| thread | CPU (ms/min) | wake-ups per minute |\n|---|---|---|\n");
    for (const auto& [name, after] : idleAfter.threads) {
        // A thread that is not in the first sample gets zeros here, so its whole use counts as
        // idle use. `first` is CPU time in nanoseconds and `second` the number of wake-ups.
        auto before = idleBefore.threads[name];
        std::printf("| %s | %s | %s |\n", name.c_str(),
                    Fixed((after.first - before.first) / 1e6 * perMin, 2).c_str(),
                    Fixed((after.second - before.second) * perMin, 0).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Turns an exception from anywhere in the run, such as a number option that cannot be read,
    // into a message and exit code 1; Main itself returns 2 for wrong usage.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_desktop: %s\n", e.what());
        return 1;
    }
}
