#pragma once
#include <memory>

#include "platform/frame_presenter.h"

namespace bm::platform {

// Frames through an SDL renderer and one streaming texture. A renderer reset (the display
// switched away, a lost device) counts as lost.
std::unique_ptr<FramePresenter> MakeSdlFramePresenter();

}  // namespace bm::platform
