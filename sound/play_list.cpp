/*
 * Keeps the mixer's voices in a doubly linked list threaded through their own next and previous
 * fields, new ones at the tail.
 */
#include "sound/play_list.h"

#include "platform/intrusive_list.h"

namespace bm::sound {

namespace {

struct VoiceLinks {
    static VoiceSlot*& next(VoiceSlot& voice) { return voice.next; }
    static VoiceSlot*& prev(VoiceSlot& voice) { return voice.previous; }
};

}  // namespace

void AppendVoice(MixerState& mixer, VoiceSlot& voice) {
    platform::LinkAfter<VoiceSlot, VoiceLinks>(mixer.head, mixer.tail, mixer.tail, &voice);
}

void UnlinkVoice(MixerState& mixer, VoiceSlot& voice) {
    platform::Unlink<VoiceSlot, VoiceLinks>(mixer.head, mixer.tail, &voice);
    // Cleared only after Unlink, which needs both links to join the neighbours.
    voice.next = nullptr;
    voice.previous = nullptr;
    voice.readPosition = nullptr;
}

}  // namespace bm::sound
