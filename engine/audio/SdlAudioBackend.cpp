/*
 * Plays clips on SDL2_mixer channels and gives callers voice ids instead of channel numbers,
 * because a channel is reused once its sound ends. Start gets the clip's converted chunk from
 * ChunkFor, plays it on a free channel and records the new id in both voices_ and owner_. Later
 * calls go through ChannelOf, which accepts an id only while the two still agree. Open has to
 * succeed first, otherwise Start returns 0. Collect drops finished voices and frees the chunks of
 * clips that have died.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

// Clamping comes first so that a gain outside 0..1 cannot wrap round in the byte; 0.5 gives 127.5,
// which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

bool SdlAudioBackend::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = fmt::format("no audio device: {}", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = fmt::format("no audio device: {}", Mix_GetError());
        // The destructor does nothing while open_ is false, so the subsystem started above has to
        // be shut down here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may run at other settings than those requested, so the actual ones are kept as
    // the target for ChunkFor's conversion.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    frequency_ = freq;
    format_ = format;
    channels_ = channels;
    owner_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    open_ = true;
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, c] : cache_) Mix_FreeChunk(c.chunk);
    cache_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AssetPtr<AudioClip>& clip) {
    auto it = cache_.find(clip.get());
    if (it != cache_.end()) {
        // The same address may belong to a new clip once the old one died; the weak pointer tells.
        if (it->second.clip.lock() == clip) return it->second.chunk;
        // A playing voice holds its clip, so once the old clip has died no voice is still using
        // this chunk.
        Mix_FreeChunk(it->second.chunk);
        cache_.erase(it);
    }
    if (clip->samples().empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), format_,
                          static_cast<Uint8>(channels_), frequency_) < 0)
        return nullptr;
    int bytes = static_cast<int>(clip->samples().size() * sizeof(int16_t));
    cvt.len = bytes;
    // SDL converts in place and the data can grow on the way, hence len_mult: 1000 bytes of mono
    // need 2000 as stereo.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult)));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, clip->samples().data(), static_cast<size_t>(bytes));
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // Mix_FreeChunk releases the struct with SDL_free as well, so it must come from SDL_malloc.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // allocated = 1 hands the buffer to Mix_FreeChunk, which releases it with SDL_free.
    chunk->allocated = 1;
    chunk->abuf = cvt.buf;
    // len_cvt is filled in by the conversion only; without one, the copied bytes already are the
    // final length.
    chunk->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
    chunk->volume = MIX_MAX_VOLUME;
    cache_[clip.get()] = Cached{clip, chunk};
    return chunk;
}

VoiceId SdlAudioBackend::Start(const AssetPtr<AudioClip>& clip, bool loop, const SpatialMix& mix) {
    if (!open_ || !clip) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    // Channel -1 asks for any free channel; a loop count of -1 repeats until stopped and 0 plays
    // once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(owner_.size()) < kMaxChannels) {
        // Every channel is busy: grow the mixer rather than drop the sound.
        int grown = std::min(kMaxChannels, static_cast<int>(owner_.size()) * 2);
        owner_.resize(static_cast<size_t>(Mix_AllocateChannels(grown)), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(owner_.size())) return 0;
    // The channel was free because its last sound had ended, but Collect may not have removed that
    // voice yet.
    if (VoiceId previous = owner_[static_cast<size_t>(channel)]) voices_.erase(previous);
    VoiceId id = next_++;
    owner_[static_cast<size_t>(channel)] = id;
    voices_[id] = Voice{channel, clip};
    ApplyMix(channel, mix);
    // Mix_PlayChannel un-pauses its channel; a global pause must hold for new sounds as well.
    if (paused_) Mix_Pause(channel);
    return id;
}

// Returns -1 for a voice that is gone or has lost its channel. If voice 5 played on channel 3 and
// voice 9 starts there, owner_[3] is 9, so a late Stop(5) cannot cut off voice 9.
int SdlAudioBackend::ChannelOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    int ch = it->second.channel;
    return (ch >= 0 && ch < static_cast<int>(owner_.size()) && owner_[static_cast<size_t>(ch)] == voice) ? ch : -1;
}

void SdlAudioBackend::Stop(VoiceId voice) {
    int ch = ChannelOf(voice);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        owner_[static_cast<size_t>(ch)] = 0;
    }
    voices_.erase(voice);
}

bool SdlAudioBackend::IsActive(VoiceId voice) {
    int ch = ChannelOf(voice);
    // Mix_Playing also counts paused channels, so a global pause does not make a voice look
    // finished.
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudioBackend::ApplyMix(int channel, const SpatialMix& mix) {
    Mix_Volume(channel, MIX_MAX_VOLUME);
    // Gain and balance go into the panning effect together; 255/255 unregisters it (no cost).
    Mix_SetPanning(channel, ToByte(mix.left), ToByte(mix.right));
}

void SdlAudioBackend::SetMix(VoiceId voice, const SpatialMix& mix) {
    int ch = ChannelOf(voice);
    if (ch >= 0) ApplyMix(ch, mix);
}

void SdlAudioBackend::SetPaused(bool paused) {
    paused_ = paused;
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SdlAudioBackend::Collect() {
    // Voices go before chunks: erasing one may release the last hold on its clip, and the second
    // loop then frees that chunk in the same call.
    for (auto it = voices_.begin(); it != voices_.end();) {
        int ch = ChannelOf(it->first);
        if (ch < 0 || !Mix_Playing(ch)) {
            if (ch >= 0) owner_[static_cast<size_t>(ch)] = 0;
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
