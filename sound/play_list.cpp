/*
 * Keeps the mixer's voices in a doubly linked list, appending at the tail and unlinking from any
 * place without a search.
 */
#include "sound/play_list.h"

namespace bm::sound {

void AppendVoice(MixerState& mixer, VoiceSlot& voice) {
    voice.next = nullptr;
    voice.previous = mixer.tail;
    if (mixer.tail) {
        mixer.tail->next = &voice;
    } else {
        mixer.head = &voice;
    }
    mixer.tail = &voice;
}

// The voice must be in the list: one with two null links passes for the sole entry and empties it.
void UnlinkVoice(MixerState& mixer, VoiceSlot& voice) {
    if (voice.previous) {
        voice.previous->next = voice.next;
    } else {
        mixer.head = voice.next;
    }
    if (voice.next) {
        voice.next->previous = voice.previous;
    } else {
        mixer.tail = voice.previous;
    }
    voice.next = nullptr;
    voice.previous = nullptr;
    voice.readPosition = nullptr;
}

}  // namespace bm::sound
