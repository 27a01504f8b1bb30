// SPDX-License-Identifier: MIT
// Times a program's start-up from outside: starts it and waits on X11 events until a top-level
// window with the given title is viewable (mapped, with every ancestor mapped: the window
// manager's frame too) and then until the program has first drawn into it. Prints both times in
// milliseconds since the start, then stops the program with SIGTERM and prints the milliseconds it
// took to exit after that ("mapped drawn exited"): the exit store of a program that stores at exit.
// Event-driven, so the measuring itself takes no CPU from the program while it starts.
//
// Usage: window-shown TITLE PROGRAM [ARGUMENTS...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string textProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    auto r = reply(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
    if (!r || r->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

struct Display
{
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netWmName = 0;
    xcb_atom_t utf8 = 0;

    bool titled(xcb_window_t w, const std::string& title) const
    {
        return textProperty(c, w, netWmName, utf8) == title || textProperty(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == title;
    }

    bool viewable(xcb_window_t w) const
    {
        auto r = reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    void watch(xcb_window_t w) const
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];

    Display d;
    d.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d.c)) {
        std::fprintf(stderr, "window-shown: cannot open the display\n");
        return 1;
    }
    d.root = xcb_setup_roots_iterator(xcb_get_setup(d.c)).data->root;
    d.netWmName = atom(d.c, "_NET_WM_NAME");
    d.utf8 = atom(d.c, "UTF8_STRING");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d.c, d.root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(d.c);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("window-shown: exec");
        _exit(127);
    }

    const xcb_query_extension_reply_t* damageExt = xcb_get_extension_data(d.c, &xcb_damage_id);
    if (!damageExt || !damageExt->present) {
        std::fprintf(stderr, "window-shown: the display has no DAMAGE extension\n");
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return 1;
    }
    reply(xcb_damage_query_version_reply(d.c, xcb_damage_query_version(d.c, 1, 1), nullptr));

    // Top-level windows the program created, each with a damage record that reports its first
    // drawing; one of them is ours once it has the title and is viewable.
    struct Candidate
    {
        xcb_window_t window;
        xcb_damage_damage_t damage;
    };
    std::vector<Candidate> candidates;
    const Candidate* shown = nullptr;
    uint16_t resetSequence = 0;
    auto findShown = [&]() -> const Candidate* {
        for (const Candidate& k : candidates)
            if (d.titled(k.window, title) && d.viewable(k.window))
                return &k;
        return nullptr;
    };
    auto elapsed = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };

    double mappedMs = -1;
    double drawnMs = -1;
    // A run whose window never shows (or whose first drawing was missed) ends after a while, so that
    // one such run cannot hold a whole benchmark up.
    constexpr double GiveUpMs = 15000;
    while (drawnMs < 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(d.c);
        if (!event && !xcb_connection_has_error(d.c)) {
            const double left = GiveUpMs - elapsed();
            if (left <= 0) {
                std::fprintf(stderr, "window-shown: no window titled %s was drawn in %.0f s\n", title.c_str(), GiveUpMs / 1000);
                break;
            }
            pollfd fd{xcb_get_file_descriptor(d.c), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left) + 1);
            continue;
        }
        if (!event) {
            std::fprintf(stderr, "window-shown: the display went away\n");
            break;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == damageExt->first_event + XCB_DAMAGE_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            // Only drawing after the window became viewable counts, not what the server queued before.
            if (shown && e->damage == shown->damage && static_cast<int16_t>(e->sequence - resetSequence) >= 0)
                drawnMs = elapsed();
        } else if (!shown) {
            if (type == XCB_CREATE_NOTIFY) {
                const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
                if (!e->override_redirect) {
                    d.watch(e->window);
                    const xcb_damage_damage_t damage = xcb_generate_id(d.c);
                    xcb_damage_create(d.c, damage, e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    candidates.push_back({e->window, damage});
                }
            }
            if (type == XCB_CREATE_NOTIFY || type == XCB_MAP_NOTIFY || type == XCB_PROPERTY_NOTIFY
                || type == XCB_REPARENT_NOTIFY) {
                shown = findShown();
                if (shown) {
                    mappedMs = elapsed();
                    resetSequence = static_cast<uint16_t>(
                        xcb_damage_subtract(d.c, shown->damage, XCB_NONE, XCB_NONE).sequence);
                    xcb_flush(d.c);
                }
            }
        }
        std::free(event);
    }

    const auto stopping = std::chrono::steady_clock::now();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    const double exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stopping).count();
    xcb_disconnect(d.c);
    if (drawnMs < 0)
        return 1;
    std::printf("%.1f %.1f %.1f\n", mappedMs, drawnMs, exitMs);
    return 0;
}
