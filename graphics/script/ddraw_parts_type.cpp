/*
 * Wraps a ParticleSystem as a Python type that scripts can fill, advance and draw. Each Add method
 * parses its arguments first, asks the system for a particle of one kind and then fills in the
 * fields that kind needs, so a bad call adds nothing. Particles hold counted references to pages
 * and anims, which is why the type takes part in garbage collection. The page and anim types used
 * for checking arguments, and the device for drawing, are fetched from the module's state on each
 * call.
 */
#include <new>

#include "graphics/script/ddraw_module.h"
#include "graphics/script/ddraw_objects.h"
#include "graphics/ddraw_page.h"
#include "graphics/font_text.h"
#include "graphics/script/particle_system.h"
#include "core/script_format.h"
#include "core/script_module.h"

namespace bm::graphics {

namespace {

struct PartsObject {
    PyObject_HEAD
    ParticleSystem* system;  // owned
};

// For methods called by scripts, where PartsNew has already set the system. The collector's hooks
// and the release read the pointer directly, since they may meet it null.
ParticleSystem& SystemOf(PyObject* self) { return *reinterpret_cast<PartsObject*>(self)->system; }

// Borrowed from the module's state, or null with the error set once the module has ended.
PyTypeObject* PageType(PyObject* self) {
    DDrawState* state = DDrawStateOf(Py_TYPE(self));
    return state ? state->pageType : nullptr;
}

PyTypeObject* AnimType(PyObject* self) {
    DDrawState* state = DDrawStateOf(Py_TYPE(self));
    return state ? state->animType : nullptr;
}

// The system is made here and not in PartsInit, so a subclass whose __init__ never calls the base
// still has one. It is allocated before the object, and deleted again if the object can't be had.
PyObject* PartsNew(PyTypeObject* type, PyObject*, PyObject*) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (!system) return PyErr_NoMemory();
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) {
        delete system;
        return nullptr;
    }
    reinterpret_cast<PartsObject*>(self)->system = system;
    return self;
}

int PartsInit(PyObject* self, PyObject* args, PyObject*) {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t capacity = 1000;
    if (!core::ParseScriptArgs(args, "llll|l:__init__", &left, &top, &right, &bottom, &capacity)) return -1;
    // Works on the system that PartsNew made, so calling __init__ again resets that same system
    // instead of making another.
    SystemOf(self).reset(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                         static_cast<float>(bottom), capacity);
    return 0;
}

int PartsTraverse(PyObject* self, visitproc visit, void* arg) {
    // An instance of a heap type owns a reference to its type, and the collector must be told of
    // it as well as of what the particles hold.
    Py_VISIT(Py_TYPE(self));
    ParticleSystem* system = reinterpret_cast<PartsObject*>(self)->system;
    return system ? system->traverse(visit, arg) : 0;
}

// Breaks reference cycles by emptying the system. The system itself stays, so a method called on
// the object afterwards still finds one.
int PartsClear(PyObject* self) {
    if (ParticleSystem* system = reinterpret_cast<PartsObject*>(self)->system) system->flushAll();
    return 0;
}

void PartsDealloc(PyObject* self) {
    // Must come first: otherwise a collection started during the release could traverse an object
    // that is half taken apart.
    PyObject_GC_UnTrack(self);
    auto* object = reinterpret_cast<PartsObject*>(self);
    delete object->system;
    object->system = nullptr;
    core::FreeHeapInstance(self);
}

// Ends an Add method: a null particle means that the system could not add one and becomes
// MemoryError.
PyObject* Added(Particle* particle) {
    if (!particle) return PyErr_NoMemory();
    Py_RETURN_NONE;
}

// The position is required; optional motion values that are left out keep the defaults of
// ParticleMotion.
PyObject* AddFRect(PyObject* self, PyObject* args) {
    int width = 0, height = 0, colour = 0;
    ParticleMotion m;
    if (!core::ParseScriptArgs(args, "iiiff|fffff:AddFRect",
                               &width, &height, &colour, &m.x, &m.y, &m.sx, &m.sy, &m.ax, &m.ay, &m.air))
        return nullptr;
    Particle* p = SystemOf(self).add(m, ParticleRect);
    if (p) {
        p->colour = static_cast<RgbaValue>(colour);
        // Sizes are kept in one byte, so only the low eight bits count: a width of 300 is stored
        // as 44.
        p->width = static_cast<std::uint8_t>(width);
        p->height = static_cast<std::uint8_t>(height);
    }
    return Added(p);
}

PyObject* AddFRectTime(PyObject* self, PyObject* args) {
    int width = 0, height = 0;
    std::uint32_t start = 0, end = 0, duration = 0;
    ParticleMotion m;
    if (!core::ParseScriptArgs(args, "iilllff|fffff:AddFRectTime",
                               &width, &height, &start, &end, &duration, &m.x, &m.y, &m.sx, &m.sy, &m.ax, &m.ay,
                               &m.air))
        return nullptr;
    Particle* p = SystemOf(self).add(m, ParticleFadingRect);
    if (p) {
        // Kept in 16 bits: 70000 is stored as 4464.
        p->duration = static_cast<std::uint16_t>(duration);
        p->width = static_cast<std::uint8_t>(width);
        p->height = static_cast<std::uint8_t>(height);
        for (int c = 0; c < 3; ++c) {
            // Takes the colour's bytes from the top down and leaves the lowest unused: 0x11223344
            // gives 0x11, 0x22, 0x33.
            p->startRgb[c] = static_cast<std::uint8_t>(start >> (24 - 8 * c));
            p->endRgb[c] = static_cast<std::uint8_t>(end >> (24 - 8 * c));
        }
    }
    return Added(p);
}

using AnimatedFormat = core::ScriptFormat<core::TypedObject, core::TypedObject, std::uint32_t*, float*, float*, float*,
                                          float*, float*, float*, float*>;

// Common body of AddSeq and AddAnim, which differ in the particle kind and the name shown in
// errors. Both objects must be of the types of this module, or parsing fails.
PyObject* AddAnimated(PyObject* self, PyObject* args, AnimatedFormat format, ParticleKind kind) {
    PyTypeObject* pageType = PageType(self);
    PyTypeObject* animType = AnimType(self);
    if (!pageType || !animType) return nullptr;
    PyObject* page = nullptr;
    PyObject* anim = nullptr;
    std::uint32_t frameTime = 0;
    ParticleMotion m;
    if (!core::ParseScriptArgs(args, format,
                               core::TypedObject{pageType, &page}, core::TypedObject{animType, &anim}, &frameTime, &m.x,
                               &m.y, &m.sx, &m.sy, &m.ax, &m.ay, &m.air))
        return nullptr;
    Particle* p = SystemOf(self).add(m, kind);
    if (p) {
        // The countdown starts at a full frame time. Both fields keep just the low byte.
        p->countdown = static_cast<std::uint8_t>(frameTime);
        p->frameTime = static_cast<std::uint8_t>(frameTime);
        // Parsing gives borrowed references, and the particle outlives the call, so it takes its
        // own.
        p->page = Py_NewRef(page);
        p->anim = Py_NewRef(anim);
    }
    return Added(p);
}

PyObject* AddSeq(PyObject* self, PyObject* args) { return AddAnimated(self, args, "O!O!lff|fffff:AddSeq", ParticleSeq); }

PyObject* AddAnim(PyObject* self, PyObject* args) {
    return AddAnimated(self, args, "O!O!lff|fffff:AddAnim", ParticleAnim);
}

// Adds a text particle centred on the given point if the page has a font; without one the position
// stays as given.
PyObject* AddText(PyObject* self, PyObject* args) {
    PyTypeObject* pageType = PageType(self);
    if (!pageType) return nullptr;
    PyObject* page = nullptr;
    std::string text;
    ParticleMotion m;
    if (!core::ParseScriptArgs(args, "O!s#ff|fffff:AddText",
                               core::TypedObject{pageType, &page}, &text, &m.x, &m.y, &m.sx, &m.sy, &m.ax, &m.ay,
                               &m.air))
        return nullptr;
    Particle* p = SystemOf(self).add(m, ParticleText);
    // Tested here and not through Added, since the lines below use the particle without further
    // checks.
    if (!p) return PyErr_NoMemory();
    StoreParticleText(*p, text);
    p->page = Py_NewRef(page);
    if (const Font* font = PageOf(page)->font()) {
        // Measures the particle's stored copy over its whole fixed length, not the script's
        // string. Bounds taken at the origin give the offset of the middle: from 0 to 41 the
        // halved sum is 20, so x 100 becomes 80.
        const ClipRect r = FontTextBounds(*font, std::string_view(p->text, kParticleTextBytes), 0, 0);
        p->x = p->x - static_cast<float>((r.left + r.right) / 2);
        p->y = p->y - static_cast<float>((r.top + r.bottom) / 2);
    }
    Py_RETURN_NONE;
}

PyObject* AddImg(PyObject* self, PyObject* args) {
    PyTypeObject* pageType = PageType(self);
    if (!pageType) return nullptr;
    PyObject* page = nullptr;
    std::uint32_t frame = 0;
    std::uint32_t life = 0xFFFFFFFFu;
    ParticleMotion m;
    // `life` comes before the last motion value here, so the tail of the arguments differs from
    // that of the other Add methods.
    if (!core::ParseScriptArgs(args, "O!lff|fffflf:AddImg",
                               core::TypedObject{pageType, &page}, &frame, &m.x, &m.y, &m.sx, &m.sy, &m.ax, &m.ay,
                               &life, &m.air))
        return nullptr;
    Particle* p = SystemOf(self).add(m, ParticleImage);
    if (p) {
        p->frame = frame;
        p->life = life;
        p->page = Py_NewRef(page);
    }
    return Added(p);
}

// Advancing and drawing are separate calls, and the script decides when to make each.
PyObject* Cycle(PyObject* self, PyObject* args) {
    int dt = 0;
    if (!core::ParseScriptArgs(args, "i:Cycle", &dt)) return nullptr;
    SystemOf(self).cycle(static_cast<std::uint32_t>(dt));
    Py_RETURN_NONE;
}

PyObject* Render(PyObject* self, PyObject* args) {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    if (!core::ParseScriptArgs(args, "|ll:Render", &dx, &dy)) return nullptr;
    // Asked for on each call, so an object that outlives its module gets RuntimeError instead of
    // drawing on a device that may be gone.
    DDrawState* state = DDrawStateOf(Py_TYPE(self));
    if (!state) return nullptr;
    SystemOf(self).render(*state->video, dx, dy);
    Py_RETURN_NONE;
}

// All six arguments are required, so the parser fills the whole of `area` before it is used.
PyObject* AirMotion(PyObject* self, PyObject* args) {
    ClipRect area;
    float windX = 0;
    float windY = 0;
    if (!core::ParseScriptArgs(args, "llllff:AirMotion",
                               &area.left, &area.top, &area.right, &area.bottom, &windX, &windY))
        return nullptr;
    SystemOf(self).airMotion(area, windX, windY);
    Py_RETURN_NONE;
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    SystemOf(self).flushAll();
    Py_RETURN_NONE;
}

PyMethodDef kPartsMethods[] = {
    {"AddFRect", AddFRect, METH_VARARGS, nullptr},
    {"AddFRectTime", AddFRectTime, METH_VARARGS, nullptr},
    {"AddSeq", AddSeq, METH_VARARGS, nullptr},
    {"AddAnim", AddAnim, METH_VARARGS, nullptr},
    {"AddText", AddText, METH_VARARGS, nullptr},
    {"AddImg", AddImg, METH_VARARGS, nullptr},
    {"Cycle", Cycle, METH_VARARGS, nullptr},
    {"Render", Render, METH_VARARGS, nullptr},
    {"AirMotion", AirMotion, METH_VARARGS, nullptr},
    {"FlushAll", FlushAll, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Traverse and clear belong with the GC flag in the spec below; the three must be kept or dropped
// together.
PyType_Slot kPartsSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(PartsNew)},
    {Py_tp_init, reinterpret_cast<void*>(PartsInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(PartsDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(PartsTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(PartsClear)},
    {Py_tp_methods, kPartsMethods},
    {0, nullptr},
};

}  // namespace

// Scripts may subclass this type, so Py_TYPE(self) can be a script's class; DDrawStateOf also
// finds the module for those.
PyType_Spec kPartsTypeSpec = {
    .name = "DDraw.PartsType",
    .basicsize = sizeof(PartsObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC,
    .slots = kPartsSlots,
};

}  // namespace bm::graphics
