#include "gamelib/math_functions.h"

#include <cstdint>

#include "gamelib/float_math.h"
#include "core/script_args.h"

namespace bm::gamelib {

namespace {

PyObject* FloatResult(float value) { return PyFloat_FromDouble(value); }

PyObject* PairResult(std::pair<float, float> pair) {
    return Py_BuildValue("(dd)", static_cast<double>(pair.first), static_cast<double>(pair.second));
}

// Converts parsed objects as a run of "f" letters, naming the function in every error.
template <std::size_t N>
bool FloatArgs(PyObject* const (&objects)[N], const char* function, float (&out)[N], int firstPosition = 1) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!host::ArgFloat(objects[i], function, firstPosition + static_cast<int>(i), out[i])) return false;
    }
    return true;
}

PyObject* FloatWeight(PyObject*, PyObject* args) {
    PyObject* o[3] = {};
    if (!PyArg_ParseTuple(args, "OOO:FloatWeight", &o[0], &o[1], &o[2])) return nullptr;
    float f[3] = {};
    if (!FloatArgs(o, "FloatWeight", f)) return nullptr;
    return FloatResult(gamelib::FloatWeight(f[0], f[1], f[2]));
}

PyObject* FloatTrim(PyObject*, PyObject* args) {
    PyObject* o[2] = {};
    if (!PyArg_ParseTuple(args, "OO:FloatTrim", &o[0], &o[1])) return nullptr;
    float f[2] = {};
    if (!FloatArgs(o, "FloatTrim", f)) return nullptr;
    return FloatResult(gamelib::FloatTrim(f[0], f[1]));
}

PyObject* ConvertOne(PyObject* args, const char* format, const char* function, std::int32_t (*convert)(float)) {
    PyObject* o[1] = {};
    if (!PyArg_ParseTuple(args, format, &o[0])) return nullptr;
    float f[1] = {};
    if (!FloatArgs(o, function, f)) return nullptr;
    return PyLong_FromLong(convert(f[0]));
}

PyObject* Float2IntNear(PyObject*, PyObject* args) {
    return ConvertOne(args, "O:Float2IntNear", "Float2IntNear", RoundHalfEvenToInt32);
}
PyObject* Float2IntUp(PyObject*, PyObject* args) { return ConvertOne(args, "O:Float2IntUp", "Float2IntUp", CeilToInt32); }
PyObject* Float2IntDown(PyObject*, PyObject* args) {
    return ConvertOne(args, "O:Float2IntDown", "Float2IntDown", FloorToInt32);
}

PyObject* StiffCalc(PyObject*, PyObject* args) {
    PyObject* head[2] = {};
    PyObject* dtArg = nullptr;
    PyObject* tail[5] = {};
    if (!PyArg_ParseTuple(args, "OOOOOOOO:StiffCalc", &head[0], &head[1], &dtArg, &tail[0], &tail[1], &tail[2],
                          &tail[3], &tail[4])) {
        return nullptr;
    }
    float x[2] = {};
    float rest[5] = {};
    std::uint32_t dt = 0;
    if (!FloatArgs(head, "StiffCalc", x) || !host::ArgLong32(dtArg, "StiffCalc", 3, dt) ||
        !FloatArgs(tail, "StiffCalc", rest, 4)) {
        return nullptr;
    }
    return PairResult(gamelib::StiffCalc({x[0], x[1], dt, rest[0], rest[1], rest[2], rest[3], rest[4]}));
}

// "(ff)f": a 2-tuple of floats and one more float.
bool VectorArgs(PyObject* args, const char* format, const char* function, float (&f)[3]) {
    PyObject* o[3] = {};
    if (!PyArg_ParseTuple(args, format, &o[0], &o[1], &o[2])) return false;
    return FloatArgs(o, function, f);
}

PyObject* VecMakeLen(PyObject*, PyObject* args) {
    float f[3] = {};
    if (!VectorArgs(args, "(OO)O:VecMakeLen", "VecMakeLen", f)) return nullptr;
    const float length = VecLength(f[0], f[1]);
    if (!(length > 0.0f)) {
        PyErr_SetString(PyExc_ValueError, "zero vector has no direction");
        return nullptr;
    }
    return PairResult(VecScale(f[0], f[1], f[2] / length));
}

PyObject* VecRotate(PyObject*, PyObject* args) {
    float f[3] = {};
    if (!VectorArgs(args, "(OO)O:VecRotate", "VecRotate", f)) return nullptr;
    return PairResult(gamelib::VecRotate(f[0], f[1], f[2]));
}

}  // namespace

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
