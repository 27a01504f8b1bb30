// SPDX-License-Identifier: MIT
#include "AlarmSound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <cstdint>

namespace
{

constexpr std::uint32_t AlarmSoundId = 1;

/** libcanberra, loaded at the first sound rather than linked: most runs never play one, and a
 *  linked libcanberra loads itself and its codecs (ogg, vorbis, tdb, ltdl) at every start, a few
 *  hundred KiB resident and a millisecond or two before the clock window shows. */
struct Canberra
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_cancel) cancel = nullptr;

    /** The library's functions, or null where it is not installed; loaded once, never unloaded
     *  (a sound context keeps threads of its own). */
    static const Canberra* load()
    {
        static const Canberra* const loaded = []() -> const Canberra* {
            void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!library)
                return nullptr;
            static Canberra functions;
            const bool found = resolve(library, "ca_context_create", functions.create)
                && resolve(library, "ca_context_destroy", functions.destroy)
                && resolve(library, "ca_context_change_props", functions.changeProps)
                && resolve(library, "ca_context_open", functions.open)
                && resolve(library, "ca_context_play", functions.play)
                && resolve(library, "ca_context_cancel", functions.cancel);
            if (!found) {
                dlclose(library);
                return nullptr;
            }
            return &functions;
        }();
        return loaded;
    }

private:
    template <typename Function>
    static bool resolve(void* library, const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
};

class CanberraAlarmSound final : public AlarmSound
{
public:
    CanberraAlarmSound() = default;
    ~CanberraAlarmSound() override
    {
        if (m_context)
            m_library->destroy(m_context);
    }
    CanberraAlarmSound(const CanberraAlarmSound&) = delete;
    CanberraAlarmSound& operator=(const CanberraAlarmSound&) = delete;

    void play() override
    {
        if (!m_context && !makeContext())
            return;
        // Opened at the first sound rather than at start-up; a server that was missing then is
        // looked for again at the next alarm.
        if (!m_open)
            m_open = m_library->open(m_context) == CA_SUCCESS;
        if (!m_open)
            return;
        m_library->cancel(m_context, AlarmSoundId);
        // Errors (no such sound in the theme, the server gone) leave the alarm silent and are not
        // reported: the sound is an addition to the window, never needed to see the alarm.
        m_library->play(m_context, AlarmSoundId, CA_PROP_EVENT_ID, "alarm-clock-elapsed", CA_PROP_EVENT_DESCRIPTION,
                        "Alarm", nullptr);
    }

    void stop() override
    {
        if (m_open)
            m_library->cancel(m_context, AlarmSoundId);
    }

private:
    /** A library that is missing or cannot make a context stays silent for the rest of the run. */
    bool makeContext()
    {
        if (m_failed)
            return false;
        m_library = Canberra::load();
        if (!m_library || m_library->create(&m_context) != CA_SUCCESS || !m_context) {
            m_context = nullptr;
            m_failed = true;
            return false;
        }
        m_library->changeProps(m_context, CA_PROP_APPLICATION_NAME, "Tovra Alarm", CA_PROP_APPLICATION_ID,
                               "tovra-alarm", CA_PROP_APPLICATION_ICON_NAME, "tovra-alarm", nullptr);
        return true;
    }

    const Canberra* m_library = nullptr;
    ca_context* m_context = nullptr;
    bool m_open = false;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<AlarmSound> MakeAlarmSound()
{
    return std::make_unique<CanberraAlarmSound>();
}
