/*
 * Gives scripts a light object that wraps one LightSystem. AddTime and AddFTime parse their
 * arguments and add lights, Cycle passes on a time step, and Render sends the lit cells to the
 * video device. NewLight creates the object together with its system, and LightDealloc destroys
 * both. Render draws only if LightIsPresent finds both the lighting setting and a device that can
 * add colours.
 */
#include <new>

#include "core/script_format.h"
#include "core/settings_layout.h"
#include "graphics/light_system.h"
#include "graphics/script/ddraw_module.h"
#include "graphics/script/ddraw_objects.h"
#include "graphics/script/light_functions.h"
#include "graphics/video_device.h"
#include "core/script_module.h"

namespace bm::graphics {

namespace {

struct DDrawLightObject {
    PyObject_HEAD
    LightSystem* lights;  // owned
};

// Casts without a check: Python's method calls have already made sure that self is of the light
// type.
LightSystem& LightsOf(PyObject* self) { return *reinterpret_cast<DDrawLightObject*>(self)->lights; }

void LightDealloc(PyObject* self) {
    delete reinterpret_cast<DDrawLightObject*>(self)->lights;
    core::FreeHeapInstance(self);
}

PyObject* AddTime(PyObject* self, PyObject* args) {
    std::uint32_t duration = 0;
    // The last four arguments are optional; those left out keep the defaults of LightParameters.
    LightParameters light;
    if (!core::ParseScriptArgs(args, "lllbbff|ffff:light add time",
                               &duration, &light.start, &light.end, &light.width, &light.height, &light.x, &light.y,
                               &light.vx, &light.vy, &light.ax, &light.ay))
        return nullptr;
    // Only the low 16 bits are kept: 65537 becomes 1.
    light.duration = static_cast<std::uint16_t>(duration);
    if (!LightsOf(self).addFading(light)) return PyErr_NoMemory();
    Py_RETURN_NONE;
}

PyObject* AddFTime(PyObject* self, PyObject* args) {
    std::uint32_t duration = 0;
    LightParameters light;
    std::int16_t offTime = 0;
    std::int16_t onTime = 0;
    if (!core::ParseScriptArgs(args, "lllbbhhff|ffff:light add time",
                               &duration, &light.start, &light.end, &light.width, &light.height, &offTime, &onTime,
                               &light.x, &light.y, &light.vx, &light.vy, &light.ax, &light.ay))
        return nullptr;
    light.duration = static_cast<std::uint16_t>(duration);
    // The off time comes before the on time, as in the script's arguments. Both are parsed as
    // signed 16-bit values and converted here, so -1 becomes 65535.
    if (!LightsOf(self).addBlinking(light, static_cast<std::uint16_t>(offTime), static_cast<std::uint16_t>(onTime)))
        return PyErr_NoMemory();
    Py_RETURN_NONE;
}

PyObject* Cycle(PyObject* self, PyObject* args) {
    std::int32_t dt = 0;
    if (!core::ParseScriptArgs(args, "l:light cycle", &dt)) return nullptr;
    LightsOf(self).cycle(dt);
    Py_RETURN_NONE;
}

// Only a backend that adds colours can show lights; the software one has no such fill.
PyObject* Render(PyObject* self, PyObject*) {
    // The state belongs to the module, not to the light, so it is looked up through the type. The
    // lookup can give null, and the call then fails.
    const DDrawState* live = DDrawStateOf(Py_TYPE(self));
    if (!live) return nullptr;
    const DDrawState& state = *live;
    // Absent lighting is not an error: the call draws nothing and still returns None.
    if (LightIsPresent(state))
        LightsOf(self).render([video = state.video](const ClipRect& cell, const std::array<RgbaValue, 4>& corners) {
            video->fillShadedAdded(cell, corners);
        });
    Py_RETURN_NONE;
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    LightsOf(self).flushAll();
    Py_RETURN_NONE;
}

PyMethodDef kLightMethods[] = {
    {"Render", Render, METH_NOARGS, nullptr},   {"Cycle", Cycle, METH_VARARGS, nullptr},
    {"FlushAll", FlushAll, METH_NOARGS, nullptr}, {"AddTime", AddTime, METH_VARARGS, nullptr},
    {"AddFTime", AddFTime, METH_VARARGS, nullptr}, {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kLightSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(LightDealloc)},
    {Py_tp_methods, kLightMethods},
    {0, nullptr},
};

}  // namespace

PyType_Spec kDDrawLightTypeSpec = {
    .name = "DDraw.DDrawLight",
    .basicsize = sizeof(DDrawLightObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = kLightSlots,
};

PyObject* NewLight(PyTypeObject* type) {
    // Made first because PyObject_New leaves the object's own fields unset. This way no light
    // object is ever released with a wild pointer, and if the object cannot be made only the
    // system needs deleting.
    auto* lights = new (std::nothrow) LightSystem();
    if (!lights) return PyErr_NoMemory();
    auto* self = PyObject_New(DDrawLightObject, type);
    if (!self) {
        delete lights;
        return nullptr;
    }
    self->lights = lights;
    return reinterpret_cast<PyObject*>(self);
}

bool LightIsPresent(const DDrawState& state) {
    // The settings are read through the pointer on each call, so a changed flag takes effect at
    // the next Render.
    return ((*state.graphicsSettings)[core::kGraphicsFlagsOffset] & core::kGraphicsFlagLighting) != 0 &&
           (state.video->flags() & kVideoAdditive) != 0;
}

}  // namespace bm::graphics
