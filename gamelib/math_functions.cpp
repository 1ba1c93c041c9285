#include "gamelib/math_functions.h"

#include <cstdint>

#include "gamelib/float_math.h"
#include "core/script_format.h"

namespace bm::gamelib {

namespace {

// Widening to double is exact, so scripts see the single-precision value: 0.1 comes back as
// 0.10000000149011612.
PyObject* FloatResult(float value) { return PyFloat_FromDouble(value); }

PyObject* PairResult(std::pair<float, float> pair) {
    return Py_BuildValue("(dd)", static_cast<double>(pair.first), static_cast<double>(pair.second));
}

PyObject* FloatWeight(PyObject*, PyObject* args) {
    float f[3] = {};
    if (!core::ParseScriptArgs(args, "fff:FloatWeight", &f[0], &f[1], &f[2])) return nullptr;
    return FloatResult(gamelib::FloatWeight(f[0], f[1], f[2]));
}

PyObject* FloatTrim(PyObject*, PyObject* args) {
    float f[2] = {};
    if (!core::ParseScriptArgs(args, "ff:FloatTrim", &f[0], &f[1])) return nullptr;
    return FloatResult(gamelib::FloatTrim(f[0], f[1]));
}

PyObject* ConvertOne(PyObject* args, core::ScriptFormat<float*> format, std::int32_t (*convert)(float)) {
    float f = 0;
    if (!core::ParseScriptArgs(args, format, &f)) return nullptr;
    return PyLong_FromLong(convert(f));
}

PyObject* Float2IntNear(PyObject*, PyObject* args) { return ConvertOne(args, "f:Float2IntNear", RoundHalfEvenToInt32); }
PyObject* Float2IntUp(PyObject*, PyObject* args) { return ConvertOne(args, "f:Float2IntUp", CeilToInt32); }
PyObject* Float2IntDown(PyObject*, PyObject* args) { return ConvertOne(args, "f:Float2IntDown", FloorToInt32); }

PyObject* StiffCalc(PyObject*, PyObject* args) {
    float x[2] = {};
    std::uint32_t dt = 0;
    float rest[5] = {};
    if (!core::ParseScriptArgs(args, "fflfffff:StiffCalc",
                               &x[0], &x[1], &dt, &rest[0], &rest[1], &rest[2], &rest[3], &rest[4])) {
        return nullptr;
    }
    return PairResult(gamelib::StiffCalc({x[0], x[1], dt, rest[0], rest[1], rest[2], rest[3], rest[4]}));
}

PyObject* VecMakeLen(PyObject*, PyObject* args) {
    float f[3] = {};
    if (!core::ParseScriptArgs(args, "(ff)f:VecMakeLen", &f[0], &f[1], &f[2])) return nullptr;
    const float length = VecLength(f[0], f[1]);
    if (!(length > 0.0f)) {
        PyErr_SetString(PyExc_ValueError, "zero vector has no direction");
        return nullptr;
    }
    return PairResult(VecScale(f[0], f[1], f[2] / length));
}

PyObject* VecRotate(PyObject*, PyObject* args) {
    float f[3] = {};
    if (!core::ParseScriptArgs(args, "(ff)f:VecRotate", &f[0], &f[1], &f[2])) return nullptr;
    return PairResult(gamelib::VecRotate(f[0], f[1], f[2]));
}

}  // namespace

// The names scripts call; each wrapper takes its arguments as one tuple and ignores the module
// passed first.
PyMethodDef kMathFunctions[] = {
    {"FloatWeight", FloatWeight, METH_VARARGS, nullptr},
    {"FloatTrim", FloatTrim, METH_VARARGS, nullptr},
    {"Float2IntNear", Float2IntNear, METH_VARARGS, nullptr},
    {"Float2IntUp", Float2IntUp, METH_VARARGS, nullptr},
    {"Float2IntDown", Float2IntDown, METH_VARARGS, nullptr},
    {"StiffCalc", StiffCalc, METH_VARARGS, nullptr},
    {"VecMakeLen", VecMakeLen, METH_VARARGS, nullptr},
    {"VecRotate", VecRotate, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace bm::gamelib
