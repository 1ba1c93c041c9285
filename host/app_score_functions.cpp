// The App module's high-score functions. Each works on the bound score service when there is one
// and on the host's own table otherwise; the scripts cannot tell which.
#include <string>

#include "host/app_host.h"
#include "host/app_module_state.h"
#include "host/score_table.h"
#include "core/script_args.h"
#include "core/script_format.h"

namespace bm::host {

namespace {

// Handed only to a bound service when its scores are cleared; the local table's clear takes no
// name.
constexpr const char* kDefaultEntryName = "Empty";

// Builds a new table object for each call from the host's score settings and current score, so
// nothing held only in the object itself lasts until the next call.
ScoreTable LocalTable(AppHost& host) { return ScoreTable(host.settings.score, host.currentScore); }

PyObject* Text(const std::string& text) { return core::Latin1Text(text.data(), static_cast<Py_ssize_t>(text.size())); }

// Each step runs only if the one before it worked, so no Python call is made while an exception is
// pending. PyTuple_Pack takes its own references, so both texts are released here on success and
// failure alike. The caller owns the result; null means the exception is set.
PyObject* ListingTuple(const std::string& name, const std::string& score) {
    PyObject* nameText = Text(name);
    PyObject* scoreText = nameText ? Text(score) : nullptr;
    PyObject* line = scoreText ? PyTuple_Pack(2, nameText, scoreText) : nullptr;
    Py_XDECREF(nameText);
    Py_XDECREF(scoreText);
    return line;
}

PyObject* ListingList(const std::array<ScoreListing, kScoreEntryCount>& lines) {
    PyObject* list = PyList_New(kScoreEntryCount);
    if (!list) return nullptr;
    for (std::size_t place = 0; place < lines.size(); ++place) {
        PyObject* line = ListingTuple(lines[place].name, lines[place].score);
        if (!line) {
            // Releasing the list also releases the lines already stored in it; its unfilled slots
            // are still null, which the list's cleanup accepts.
            Py_DECREF(list);
            return nullptr;
        }
        // The list takes over the reference to the line, so there is no release here. The macro
        // checks no bounds, which holds because the list was made with the array's own length.
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(place), line);
    }
    return list;
}

// Turns the service's numeric scores into decimal text, so a score of 1500 becomes "1500" and the
// result has the same type as the local table's listing.
std::array<ScoreListing, kScoreEntryCount> ServiceListing(ScoreService& service) {
    std::array<ScoreListing, kScoreEntryCount> lines;
    for (std::size_t place = 0; place < lines.size(); ++place) {
        const auto index = static_cast<std::int32_t>(place);
        lines[place] = {service.name(index), std::to_string(service.score(index))};
    }
    return lines;
}

PyObject* HScoreGet(PyObject* module, PyObject*) {
    AppHost& host = AppHostOf(module);
    if (host.scoreService) return ListingList(ServiceListing(*host.scoreService));
    return ListingList(LocalTable(host).listing());
}

PyObject* HScoreBestPlace(PyObject* module, PyObject*) {
    AppHost& host = AppHostOf(module);
    if (!host.scoreService) return PyLong_FromLong(LocalTable(host).bestPlace());
    const std::int32_t place = host.scoreService->gameEndPlace();
    // Any place outside the table, such as -1, is reported to the script as kNoScorePlace.
    const bool ranked = place >= 0 && static_cast<std::size_t>(place) < kScoreEntryCount;
    return PyLong_FromLong(ranked ? place : kNoScorePlace);
}

PyObject* HScoreNameSet(PyObject* module, PyObject* args) {
    std::int32_t place = 0;
    std::string name;
    if (!core::ParseScriptArgs(args, "ls#:hscore name place", &place, &name)) return nullptr;
    // The cast turns a negative place into a huge number, -1 into 4294967295, so one comparison
    // rejects both ends. It comes before the branch, so the service and the local table get only
    // places inside the table.
    if (static_cast<std::uint32_t>(place) >= kScoreEntryCount) {
        PyErr_Format(PyExc_ValueError, "not valid pos %i", place);
        return nullptr;
    }
    AppHost& host = AppHostOf(module);
    if (host.scoreService) {
        // A C string carries no length, so a zero byte inside the name ends it here, while the
        // local table receives the whole string.
        host.scoreService->setName(place, name.c_str());
    } else {
        LocalTable(host).setName(static_cast<std::uint32_t>(place), name);
    }
    Py_RETURN_NONE;
}

PyObject* HScoreClear(PyObject* module, PyObject*) {
    AppHost& host = AppHostOf(module);
    if (host.scoreService) {
        host.scoreService->clear(kDefaultEntryName);
    } else {
        LocalTable(host).clear();
    }
    Py_RETURN_NONE;
}

PyObject* HScoreGameNew(PyObject* module, PyObject*) {
    AppHost& host = AppHostOf(module);
    if (host.scoreService) {
        host.scoreService->gameNew();
    } else {
        LocalTable(host).gameNew();
    }
    Py_RETURN_NONE;
}

PyObject* HScoreGameScoreAdd(PyObject* module, PyObject* args) {
    std::int32_t points = 0;
    if (!core::ParseScriptArgs(args, "l:HScoreGetScoreAdd", &points)) return nullptr;
    AppHost& host = AppHostOf(module);
    if (host.scoreService) {
        host.scoreService->gameScoreAdd(points);
    } else {
        LocalTable(host).gameScoreAdd(points);
    }
    Py_RETURN_NONE;
}

PyObject* HScoreGameScoreGet(PyObject* module, PyObject*) {
    AppHost& host = AppHostOf(module);
    return PyLong_FromLong(host.scoreService ? host.scoreService->gameScore() : LocalTable(host).gameScore());
}

// True exactly when a service is bound, the same test by which the other functions choose their
// branch.
PyObject* HScoreHaveOnline(PyObject* module, PyObject*) {
    return PyBool_FromLong(AppHostOf(module).scoreService != nullptr);
}

// The service may open windows of its own, so the game steps out of the way first.
void MinimizeGameWindow(AppHost& host) {
    // The host may have no window, in which case there is nothing to minimize and the service call
    // still follows.
    if (host.window.window) host.window.window->minimize();
}

// Without a service this does nothing and still returns None, so a script may call it without
// asking HScoreHaveOnline first.
PyObject* HScoreSend(PyObject* module, PyObject*) {
    AppHost& host = AppHostOf(module);
    if (host.scoreService) {
        MinimizeGameWindow(host);
        host.scoreService->send();
    }
    Py_RETURN_NONE;
}

PyObject* HScoreLook(PyObject* module, PyObject*) {
    AppHost& host = AppHostOf(module);
    if (host.scoreService) {
        MinimizeGameWindow(host);
        host.scoreService->look();
    }
    Py_RETURN_NONE;
}

}  // namespace

// The functions above are local to this file and are reached through this table. Each flag must
// match its function: METH_VARARGS passes a tuple to parse, METH_NOARGS passes null, which is why
// those functions leave the parameter unnamed. The null entry marks the end for Python.
PyMethodDef kAppScoreMethods[] = {
    {"HScoreGet", HScoreGet, METH_NOARGS, nullptr},
    {"HScoreBestPlace", HScoreBestPlace, METH_NOARGS, nullptr},
    {"HScoreNameSet", HScoreNameSet, METH_VARARGS, nullptr},
    {"HScoreClear", HScoreClear, METH_NOARGS, nullptr},
    {"HScoreGameNew", HScoreGameNew, METH_NOARGS, nullptr},
    {"HScoreGameScoreAdd", HScoreGameScoreAdd, METH_VARARGS, nullptr},
    {"HScoreGameScoreGet", HScoreGameScoreGet, METH_NOARGS, nullptr},
    {"HScoreSend", HScoreSend, METH_NOARGS, nullptr},
    {"HScoreLook", HScoreLook, METH_NOARGS, nullptr},
    {"HScoreHaveOnline", HScoreHaveOnline, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace bm::host
