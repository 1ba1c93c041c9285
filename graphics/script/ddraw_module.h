#pragma once
#include <Python.h>

#include "core/settings_layout.h"
#include "core/storage.h"
#include "graphics/video_device.h"

namespace bm::graphics {

extern PyModuleDef kDDrawModuleDef;

// Creates the script module "DDraw" for one run: drawing on `video`, pages from `storage`, the
// page, anim, particle and light types; lights follow `graphicsSettings`. All three outlive the
// module. A new reference, or null with the error set; the caller registers it.
PyObject* CreateDDrawModule(VideoDevice& video, const core::Storage& storage,
                            const core::GraphicsSettings& graphicsSettings);

}  // namespace bm::graphics
