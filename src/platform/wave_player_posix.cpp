#include <dlfcn.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/wave_player.h"

namespace vantaro::platform {

namespace {

// The samples of a WAVE file and how to play them; empty samples when the file is not 16-bit
// PCM, which the player then leaves silent.
struct WaveSound {
    pa_sample_spec spec{};
    const unsigned char* samples = nullptr;
    std::size_t size = 0;
};

std::uint32_t Little32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Little16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

WaveSound ReadWave(const std::vector<unsigned char>& wave) {
    WaveSound sound;
    const std::size_t size = wave.size();
    if (size < 12 || std::memcmp(wave.data(), "RIFF", 4) != 0 ||
        std::memcmp(wave.data() + 8, "WAVE", 4) != 0)
        return {};
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= size;) {
        const unsigned char* chunk = wave.data() + at;
        const std::size_t length = Little32(chunk + 4);
        const std::size_t body = at + 8;
        if (length > size - body) return {};
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            const unsigned char* f = chunk + 8;
            if (Little16(f) != 1 || Little16(f + 14) != 16) return {};  // 16-bit PCM only
            sound.spec.format = PA_SAMPLE_S16LE;
            sound.spec.channels = static_cast<std::uint8_t>(Little16(f + 2));
            sound.spec.rate = Little32(f + 4);
            haveFormat = sound.spec.channels >= 1 && sound.spec.channels <= PA_CHANNELS_MAX &&
                         sound.spec.rate >= 1 && sound.spec.rate <= PA_RATE_MAX;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            sound.samples = wave.data() + body;
            sound.size = length;
        }
        at = body + length + (length & 1);  // chunks are padded to an even length
    }
    if (!haveFormat || sound.samples == nullptr) return {};
    return sound;
}

// The simple playback interface of the system's sound server library, opened the first time a
// sound plays: a program that never plays one does not load the sound stack at all.
struct PulseSimple {
    decltype(&pa_simple_new) open = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_flush) flush = nullptr;
    decltype(&pa_simple_get_latency) latency = nullptr;
    decltype(&pa_simple_free) close = nullptr;

    bool Load() {
        void* library = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        open = reinterpret_cast<decltype(open)>(dlsym(library, "pa_simple_new"));
        write = reinterpret_cast<decltype(write)>(dlsym(library, "pa_simple_write"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(library, "pa_simple_flush"));
        latency = reinterpret_cast<decltype(latency)>(dlsym(library, "pa_simple_get_latency"));
        close = reinterpret_cast<decltype(close)>(dlsym(library, "pa_simple_free"));
        // The library stays loaded for the program's run: its own threads may still be ending
        // when a stream is freed.
        return open && write && flush && latency && close;
    }
};

}  // namespace

// One playing thread, started by the first play and ended by the player's destruction. A play
// or stop asked while a sound is playing interrupts it between two small writes. The thread
// shares this state with the player: a sound server that accepts the connection and never
// answers holds the thread inside the library for as long as it likes, and the player then
// lets the thread go rather than wait (the library stays loaded for it).
struct WavePlayer::State {
    std::vector<unsigned char> wave;
    WaveSound sound;
    std::mutex mutex;
    std::condition_variable changed;
    bool playAsked = false;
    bool stopAsked = false;
    bool quit = false;
    bool running = false;   // the thread has been started and has not yet ended
    bool atServer = false;  // the thread is inside a call to the sound server
    PulseSimple pulse;
    bool pulseTried = false;
    bool pulseLoaded = false;

    // True when the sound in progress must end now (a stop, a new play or the end).
    bool Interrupted() {
        std::lock_guard lock(mutex);
        return stopAsked || playAsked || quit;
    }

    // A call that waits for the sound server's answer, for which the player's end does not wait.
    template <typename Call>
    auto AtServer(Call call) {
        {
            std::lock_guard lock(mutex);
            atServer = true;
        }
        changed.notify_all();
        auto result = call();
        std::lock_guard lock(mutex);
        atServer = false;
        return result;
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return playAsked || quit; });
            if (quit) break;
            playAsked = false;
            stopAsked = false;
            lock.unlock();
            PlayOnce();
            lock.lock();
        }
        running = false;
        changed.notify_all();
    }

    void PlayOnce() {
        if (!pulseTried) {
            pulseTried = true;
            pulseLoaded = pulse.Load();
        }
        if (!pulseLoaded || sound.size == 0) return;
        int error = 0;
        pa_simple* stream = AtServer([&] {
            return pulse.open(nullptr, "Vantaro", PA_STREAM_PLAYBACK, nullptr, "completion",
                              &sound.spec, nullptr, nullptr, &error);
        });
        if (stream == nullptr) return;  // no sound server: silent
        // About 50 ms a write, so a stop is heard at once even on a long sound.
        const std::size_t frame = 2 * std::size_t(sound.spec.channels);
        const std::size_t step = std::max<std::size_t>(1, sound.spec.rate / 20) * frame;
        bool interrupted = false;
        for (std::size_t at = 0; at < sound.size && !interrupted; at += step) {
            if ((interrupted = Interrupted())) break;
            const std::size_t size = std::min(step, sound.size - at);
            if (AtServer([&] { return pulse.write(stream, sound.samples + at, size, &error); }) < 0)
                break;
        }
        if (!interrupted) {
            // Freeing the stream drops what is still queued, so wait for it to be heard, or
            // for a stop, whichever comes first.
            const pa_usec_t queued = AtServer([&] { return pulse.latency(stream, &error); });
            std::unique_lock lock(mutex);
            interrupted = changed.wait_for(
                lock, std::chrono::microseconds(queued) + std::chrono::milliseconds(50),
                [this] { return stopAsked || playAsked || quit; });
        }
        AtServer([&] {
            if (interrupted) pulse.flush(stream, &error);
            pulse.close(stream);
            return 0;
        });
    }
};

WavePlayer::WavePlayer(std::vector<unsigned char> wave) : state_(std::make_shared<State>()) {
    state_->wave = std::move(wave);
    state_->sound = ReadWave(state_->wave);
}

WavePlayer::~WavePlayer() {
    std::unique_lock lock(state_->mutex);
    state_->quit = true;
    state_->changed.notify_all();
    // The thread ends at once unless it waits for the server; then it ends by itself once the
    // server answers or gives up, or with the program.
    state_->changed.wait(lock, [this] { return !state_->running || state_->atServer; });
}

void WavePlayer::PlayCompletionSound() {
    std::lock_guard lock(state_->mutex);
    if (state_->sound.size == 0 || state_->quit) return;
    state_->playAsked = true;
    if (!state_->running) {
        std::thread([state = state_] { state->Run(); }).detach();
        state_->running = true;
    }
    state_->changed.notify_all();
}

void WavePlayer::StopSound() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopAsked = true;
        state_->playAsked = false;  // a play not yet begun is stopped too
    }
    state_->changed.notify_all();
}

}  // namespace vantaro::platform
