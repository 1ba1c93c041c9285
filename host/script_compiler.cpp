#include "host/script_compiler.h"

#include <Python.h>
#include <marshal.h>

namespace bm::host {

namespace {

void Append32(std::basic_string<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::optional<std::basic_string<std::uint8_t>> CompileModule(std::string_view source, const std::string& fileName) {
    const std::string text(source);
    PyObject* code = Py_CompileStringExFlags(text.c_str(), fileName.c_str(), Py_file_input, nullptr, 2);
    if (!code) return std::nullopt;
    PyObject* data = PyMarshal_WriteObjectToString(code, Py_MARSHAL_VERSION);
    Py_DECREF(code);
    if (!data) return std::nullopt;
    std::basic_string<std::uint8_t> out;
    Append32(out, static_cast<std::uint32_t>(PyImport_GetMagicNumber()));
    Append32(out, 0);  // flags: time-stamp based
    Append32(out, 0);  // no source time: archives carry no time stamps
    Append32(out, static_cast<std::uint32_t>(source.size()));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(PyBytes_AS_STRING(data));
    out.append(bytes, bytes + PyBytes_GET_SIZE(data));
    Py_DECREF(data);
    return out;
}

}  // namespace bm::host
