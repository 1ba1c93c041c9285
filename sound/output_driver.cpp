#include "sound/output_driver.h"

namespace bm::sound {

namespace {

void NoInit() {}
bool NoOpen(DriverState&, void*, std::uint32_t) { return false; }
void NoClose(DriverState&) {}
void NoService(DriverState&, StopEvent& stop) {
    // A true answer from waitFor ends the loop; a timeout only starts another one-second wait, so
    // the thread sleeps instead of spinning.
    while (!stop.waitFor(std::chrono::milliseconds(1000))) {
    }
}
void NoStreamVolume(DriverState&, SoundVolume, SoundVolume) {}
void NoPause(DriverState&, bool) {}
bool NoCreateSample(DriverState&, SampleRecord&, VoiceSlot*, std::uint32_t, bool, std::uint32_t, SampleFill, void*) {
    return false;
}
void NoFreeSample(DriverState&, SampleRecord&, VoiceSlot*, std::uint32_t) {}
bool NoPlay(DriverState&, SampleRecord&, VoiceSlot*, std::uint32_t, SoundVolume, SoundVolume, std::uint32_t) {
    return false;
}
bool NoCreateStream(DriverState&, StreamRecord&, bool) { return false; }
void NoReleaseStream(DriverState&, StreamRecord&) {}
bool NoStartStream(DriverState&, StreamRecord&, StreamRefill, void*, SoundVolume, SoundVolume) { return false; }
void NoStopStream(DriverState&, StreamRecord&) {}

template <class Operation>
void Fill(Operation& operation, Operation none) {
    if (!operation) operation = none;
}

}  // namespace

// Works on its own copy, so the caller's table keeps its nulls. An operation added to OutputDriver
// needs its line here too, or its null reaches the callers.
OutputDriver WithNoOpOperations(OutputDriver driver) {
    Fill(driver.init, &NoInit);
    Fill(driver.open, &NoOpen);
    Fill(driver.close, &NoClose);
    Fill(driver.service, &NoService);
    Fill(driver.setStreamVolume, &NoStreamVolume);
    Fill(driver.pause, &NoPause);
    Fill(driver.createSample, &NoCreateSample);
    Fill(driver.freeSample, &NoFreeSample);
    Fill(driver.play, &NoPlay);
    Fill(driver.createStream, &NoCreateStream);
    Fill(driver.releaseStream, &NoReleaseStream);
    Fill(driver.startStream, &NoStartStream);
    Fill(driver.stopStream, &NoStopStream);
    return driver;
}

}  // namespace bm::sound
