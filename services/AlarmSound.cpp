// SPDX-License-Identifier: MIT
#include "AlarmSound.h"

#include <canberra.h>

#include <cstdint>

namespace
{

constexpr std::uint32_t AlarmSoundId = 1;

class CanberraAlarmSound final : public AlarmSound
{
public:
    explicit CanberraAlarmSound(ca_context* context)
        : m_context(context)
    {
    }
    ~CanberraAlarmSound() override { ca_context_destroy(m_context); }
    CanberraAlarmSound(const CanberraAlarmSound&) = delete;
    CanberraAlarmSound& operator=(const CanberraAlarmSound&) = delete;

    void play() override
    {
        // Opened at the first sound rather than at start-up; a server that was missing then is
        // looked for again at the next alarm.
        if (!m_open)
            m_open = ca_context_open(m_context) == CA_SUCCESS;
        if (!m_open)
            return;
        ca_context_cancel(m_context, AlarmSoundId);
        // Errors (no such sound in the theme, the server gone) leave the alarm silent and are not
        // reported: the sound is an addition to the window, never needed to see the alarm.
        ca_context_play(m_context, AlarmSoundId, CA_PROP_EVENT_ID, "alarm-clock-elapsed", CA_PROP_EVENT_DESCRIPTION,
                        "Alarm", nullptr);
    }

    void stop() override
    {
        if (m_open)
            ca_context_cancel(m_context, AlarmSoundId);
    }

private:
    ca_context* m_context;
    bool m_open = false;
};

} // namespace

std::unique_ptr<AlarmSound> MakeAlarmSound()
{
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS || !context)
        return std::make_unique<SilentAlarmSound>();
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Tovra Alarm", CA_PROP_APPLICATION_ID, "tovra-alarm",
                            CA_PROP_APPLICATION_ICON_NAME, "tovra-alarm", nullptr);
    return std::make_unique<CanberraAlarmSound>(context);
}
