// The cost of parsing a sprite call's arguments: a script calling a METH_FASTCALL function with
// AnimOutFast's arguments (frame, x, y) and its format, against the same call into a function
// that parses nothing, measured in the same run. The difference is what the parser adds per sprite.
#include <Python.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/script_format.h"

namespace {

PyObject* TakesNothing(PyObject*, PyObject* const*, Py_ssize_t) { Py_RETURN_NONE; }

PyObject* ParsesLikeAnimOutFast(PyObject*, PyObject* const* args, Py_ssize_t count) {
    std::uint32_t frame = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t transparent = 1;
    if (!bm::core::ParseScriptArgs(args, count, "lll|b:SeqOut", &frame, &x, &y, &transparent)) return nullptr;
    benchmark::DoNotOptimize(frame + x + y + transparent);
    Py_RETURN_NONE;
}

PyMethodDef kMethods[] = {
    {"nothing", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(TakesNothing)), METH_FASTCALL, nullptr},
    {"anim_out_fast", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(ParsesLikeAnimOutFast)),
     METH_FASTCALL, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// 1,000 calls a loop, the way a frame of sprites calls the page.
void RunSpriteCalls(benchmark::State& state, const char* function) {
    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject* f = PyCFunction_New(&kMethods[function[0] == 'n' ? 0 : 1], nullptr);
    PyDict_SetItemString(globals, "f", f);
    PyObject* code = Py_CompileString("for i in range(1000): f(3, 100, 200)\n", "<bench>", Py_file_input);
    for (auto _ : state) {
        PyObject* result = PyEval_EvalCode(code, globals, globals);
        if (!result) {
            PyErr_Print();
            state.SkipWithError("the calls raised");
            break;
        }
        Py_DECREF(result);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    Py_DECREF(code);
    Py_DECREF(f);
    Py_DECREF(globals);
}

void BM_CallTakingNothing(benchmark::State& state) { RunSpriteCalls(state, "nothing"); }
void BM_CallParsingAnimOutFast(benchmark::State& state) { RunSpriteCalls(state, "anim_out_fast"); }
BENCHMARK(BM_CallTakingNothing);
BENCHMARK(BM_CallParsingAnimOutFast);

}  // namespace

int main(int argc, char** argv) {
    Py_InitializeEx(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Py_FinalizeEx();
    return 0;
}
