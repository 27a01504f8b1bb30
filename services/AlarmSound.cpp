// SPDX-License-Identifier: MIT
#include "AlarmSound.h"

#include <canberra.h>
#include <dlfcn.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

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

/** libasound prints its errors on standard error: without a sound card, each sound its driver
 *  tries prints eight lines about the default device's configuration. The sound is an addition
 *  that fails quietly, so they are not printed. The program plays no other sound through ALSA. */
void quietAlsaError(const char*, int, const char*, int, const char*, ...)
{
}

void silenceAlsa()
{
    // Only where libcanberra's ALSA driver has loaded it: a run that plays through PulseAudio does
    // not load it for this.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!alsa)
        return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&quietAlsaError);
    dlclose(alsa); // the driver keeps it loaded
}

class CanberraBackend final : public SoundBackend
{
public:
    CanberraBackend() = default;
    ~CanberraBackend() override
    {
        if (m_context)
            m_library->destroy(m_context);
    }
    CanberraBackend(const CanberraBackend&) = delete;
    CanberraBackend& operator=(const CanberraBackend&) = delete;

    void play() override
    {
        if (!m_context && !makeContext())
            return;
        // Opened at the first sound rather than at start-up; a server that was missing then is
        // looked for again at the next alarm.
        if (!m_open) {
            m_open = m_library->open(m_context) == CA_SUCCESS;
            if (m_open)
                silenceAlsa();
        }
        if (!m_open)
            return;
        m_library->cancel(m_context, AlarmSoundId);
        // Errors (no such sound in the theme, the server gone) leave the alarm silent and are not
        // reported: the sound is an addition to the window, never needed to see the alarm.
        m_library->play(m_context, AlarmSoundId, CA_PROP_EVENT_ID, "alarm-clock-elapsed", CA_PROP_EVENT_DESCRIPTION,
                        "Alarm", nullptr);
    }

    void cancel() override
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

std::unique_ptr<SoundBackend> MakeCanberraBackend()
{
    return std::make_unique<CanberraBackend>();
}

// ---------------------------------------------------------------------------------------------
// The sound's thread

struct ThreadedAlarmSound::Shared
{
    enum class Want
    {
        Nothing,
        Play,
        Stop,
    };

    std::mutex mutex;
    std::condition_variable changed;
    Want want = Want::Nothing;
    bool busy = false;
    bool quit = false;
    bool ended = false;
    std::unique_ptr<SoundBackend> backend;

    static void run(const std::shared_ptr<Shared>& shared)
    {
        pthread_setname_np(pthread_self(), "tovra-sound");
        std::unique_lock lock(shared->mutex);
        while (true) {
            shared->changed.wait(lock, [&] { return shared->quit || shared->want != Want::Nothing; });
            if (shared->quit)
                break;
            const Want want = std::exchange(shared->want, Want::Nothing);
            shared->busy = true;
            lock.unlock();
            if (want == Want::Play)
                shared->backend->play();
            else
                shared->backend->cancel();
            lock.lock();
            shared->busy = false;
            shared->changed.notify_all();
        }
        // Freed on the thread that made it; the sound server may hold this up too.
        std::unique_ptr<SoundBackend> backend = std::move(shared->backend);
        lock.unlock();
        backend.reset();
        lock.lock();
        shared->ended = true;
        shared->changed.notify_all();
    }
};

ThreadedAlarmSound::ThreadedAlarmSound(std::unique_ptr<SoundBackend> backend)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->backend = std::move(backend);
}

ThreadedAlarmSound::~ThreadedAlarmSound()
{
    if (!m_thread.joinable())
        return;
    bool ended = false;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->quit = true;
        m_shared->changed.notify_all();
        ended = m_shared->changed.wait_for(lock, std::chrono::milliseconds(300), [this] { return m_shared->ended; });
    }
    if (ended)
        m_thread.join();
    else
        m_thread.detach(); // it holds the shared state for as long as it runs
}

void ThreadedAlarmSound::play()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->want = Shared::Want::Play;
    }
    // Started at the first sound: most runs never play one.
    if (!m_thread.joinable())
        m_thread = std::thread(&Shared::run, m_shared);
    m_shared->changed.notify_all();
}

void ThreadedAlarmSound::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->want = Shared::Want::Stop;
    }
    m_shared->changed.notify_all();
}

bool ThreadedAlarmSound::waitUntilDone(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->changed.wait_for(lock, timeout, [this] {
        return m_shared->ended || (m_shared->want == Shared::Want::Nothing && !m_shared->busy);
    });
}

std::unique_ptr<ThreadedAlarmSound> MakeAlarmSound()
{
    return std::make_unique<ThreadedAlarmSound>(MakeCanberraBackend());
}
