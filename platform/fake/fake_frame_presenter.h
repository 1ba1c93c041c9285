#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/frame_presenter.h"

namespace bm::platform {

// What the tests see of the fake presenters, kept by the window system so it outlives them.
struct FakePresenterRecord {
    bool failOpen = false;
    bool failRestore = false;
    bool lost = false;
    int opens = 0;
    int presents = 0;
    int restores = 0;
    void* window = nullptr;
    bool fullScreen = false;
    bool vsync = false;
    FrameFormat format = FrameFormat::Xrgb8888;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> lastFrame;  // rows packed without padding
};

class FakeFramePresenter final : public FramePresenter {
public:
    explicit FakeFramePresenter(FakePresenterRecord& record) : record_(record) {}
    bool open(void* nativeWindow, bool fullScreen, bool vsync, FrameFormat format, int width,
              int height) override;
    void present(const std::uint8_t* pixels, int pitch) override;
    bool lost() override { return record_.lost; }
    bool restore() override;

private:
    FakePresenterRecord& record_;
};

}  // namespace bm::platform
