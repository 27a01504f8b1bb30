// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <thread>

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

/** What makes the sound. Its calls may wait on the sound server for as long as it takes, so they
 *  are made on a thread of their own, one at a time. */
class SoundBackend
{
public:
    virtual ~SoundBackend() = default;

    /** Starts the alarm sound, stopping one that still plays. */
    virtual void play() = 0;
    virtual void cancel() = 0;
};

/** The theme's "alarm-clock-elapsed" through libcanberra, or silence where libcanberra is missing
 *  or cannot start. Nothing is loaded and nothing connects to the sound server until the first
 *  play(). */
std::unique_ptr<SoundBackend> MakeCanberraBackend();

/** An alarm sound whose backend runs on a thread of its own, started at the first play(): play()
 *  and stop() only say what is wanted and return, so that a sound server that does not answer
 *  never holds the alarm window back. Once the backend is free, only what was wanted last is
 *  done: a sound asked for and stopped while the server did not answer is never played late. */
class ThreadedAlarmSound final : public AlarmSound
{
public:
    explicit ThreadedAlarmSound(std::unique_ptr<SoundBackend> backend);
    /** Stops the thread; one that is still held by its backend after a moment is left behind, so
     *  that the program's end does not wait for the sound server either. */
    ~ThreadedAlarmSound() override;
    ThreadedAlarmSound(const ThreadedAlarmSound&) = delete;
    ThreadedAlarmSound& operator=(const ThreadedAlarmSound&) = delete;

    void play() override;
    void stop() override;

    /** Waits until the backend has done what was asked so far; false when `timeout` passed first. */
    bool waitUntilDone(std::chrono::milliseconds timeout);

private:
    struct Shared; // with the thread, which may outlive this object
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

/** The alarm sound of the desktop: libcanberra's, on a thread of its own. */
std::unique_ptr<ThreadedAlarmSound> MakeAlarmSound();
