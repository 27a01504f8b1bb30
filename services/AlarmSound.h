// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

/** The sound that goes with an alarm. */
class AlarmSound
{
public:
    virtual ~AlarmSound() = default;

    /** Starts the desktop sound theme's alarm sound and returns at once. Where no sound can be
     *  played (no sound server, no such sound in the theme) nothing happens: that is no error. */
    virtual void play() = 0;
    /** Stops a sound that play() started, if it still plays. */
    virtual void stop() = 0;
};

/** No sound at all: where no sound context can be made. */
class SilentAlarmSound final : public AlarmSound
{
public:
    void play() override {}
    void stop() override {}
};

/** The theme's "alarm-clock-elapsed" through libcanberra, or silence where libcanberra is missing
 *  or cannot start. Nothing is loaded and nothing connects to the sound server until the first
 *  play(). */
std::unique_ptr<AlarmSound> MakeAlarmSound();
