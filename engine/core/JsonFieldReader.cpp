/*
 * Fills fields from JSON by answering each visitor callback with the value stored under the
 * field's name. Take finds the value and marks it as claimed, then the callback checks its type
 * and writes the field or records an error. An absent key leaves the field at its default, and
 * errors are collected rather than thrown, so one load can report several. Lists and records are
 * read by nested readers that share the error list and extend the location text. ReportUnknownKeys
 * compares the claims with the keys present, so it must come after the fields were visited.
 */
#include "engine/core/JsonFieldReader.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace engine {

using nlohmann::json;

JsonFieldReader::JsonFieldReader(const json& values, const ReferenceContext& context,
                                 Location location, std::vector<std::string>& errors)
    : _values(values), _context(context), _ownLocation(std::move(location)),
      _location(_ownLocation), _errors(errors) {}

// Reads a single list element as if it were a field. Setting _element makes Take compare the name
// with this one instead of looking up a key, so the element may be of any JSON type.
JsonFieldReader::JsonFieldReader(const json& element, std::string_view elementName,
                                 const ReferenceContext& context, const Location& location,
                                 std::vector<std::string>& errors)
    : _values(element), _context(context), _location(location), _errors(errors), _element(&element),
      _elementName(elementName) {}

// Returns nullptr only when the field has no value here. A JSON null is a value and comes back as
// a pointer, which lets references and templates be cleared explicitly.
const json* JsonFieldReader::Take(std::string_view name) {
    if (_element) {
        if (name != _elementName) {
            return nullptr;
        }
        Claim(_element);
        return _element;
    }
    if (!_values.is_object()) {
        return nullptr;
    }
    // Replays names and values already looked up, as long as the fields are asked for in the
    // recorded order. A recorded nullptr means the key was absent, so that answer needs no search
    // either.
    if (_earlier) {
        if (_nextEarlier < _earlier->size() && (*_earlier)[_nextEarlier].Name == name) {
            const json* found = (*_earlier)[_nextEarlier++].Value;
            if (found) {
                Claim(found);
            }
            return found;
        }
        // The first name out of order ends the replay for good; this and later names are looked up
        // normally. Values claimed so far stay claimed.
        _earlier = nullptr;
    }
    auto it = _values.find(name);
    const json* found = it == _values.end() ? nullptr : &*it;
    // Absent keys are recorded too, otherwise the sequence of names would have gaps.
    if (_record) {
        _record->push_back({std::string(name), found});
    }
    if (found) {
        Claim(found);
    }
    return found;
}

// The first claims go into _used and the overflow into _usedMore, while _usedCount counts both.
void JsonFieldReader::Claim(const json* value) {
    if (_usedCount < _used.size()) {
        _used[_usedCount] = value;
    } else {
        _usedMore.push_back(value);
    }
    ++_usedCount;
}

bool JsonFieldReader::IsClaimed(const json* value) const {
    // Entries past _usedCount were never filled, so the search stops there; the min matters once
    // claims have spilled over. Claims are compared by address, so two keys that both hold 0
    // remain distinct.
    const auto here =
        _used.begin() + static_cast<std::ptrdiff_t>(std::min(_usedCount, _used.size()));
    return std::find(_used.begin(), here, value) != here ||
           std::find(_usedMore.begin(), _usedMore.end(), value) != _usedMore.end();
}

void JsonFieldReader::Fail(std::string_view name, const std::string& problem) {
    _errors.push_back(_location() + ": field '" + std::string(name) + "': " + problem);
}

namespace {
std::string Describe(const json& value) {
    // The replace handler matters: by default dump throws on invalid UTF-8, and building an error
    // message would then end the load. Longer text is cut to 37 characters plus "...", 40 in all.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return std::string(value.type_name()) + " " + text;
}
} // namespace

void JsonFieldReader::OnBool(std::string_view name, bool& v) {
    if (const json* j = Take(name)) {
        if (j->is_boolean()) {
            v = j->get<bool>();
        } else {
            Fail(name, "expected true or false, got " + Describe(*j));
        }
    }
}

void JsonFieldReader::OnInt(std::string_view name, int& v) {
    if (const json* j = Take(name)) {
        if (!JsonToInt(*j, v)) {
            Fail(name, "expected a whole number, got " + Describe(*j));
        }
    }
}

void JsonFieldReader::OnNamedInt(std::string_view name, int& v,
                                 std::span<const std::string_view> names) {
    const json* j = Take(name);
    if (!j) {
        return;
    }
    const auto choices = [names] {
        std::string list;
        for (size_t i = 0; i < names.size(); ++i) {
            list += (i ? ", " : "") + std::string(names[i]);
        }
        return list;
    };
    // With the names Idle, Walk and Run, "Run" and 2 both store 2, while "run" and 3 are refused.
    if (j->is_string()) {
        const std::string& text = j->get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text) {
                v = static_cast<int>(i);
                return;
            }
        }
        Fail(name, "expected one of " + choices() + ", got " + Describe(*j));
        return;
    }
    // Read into a local, so a whole number outside the range never reaches the field.
    int index = -1;
    if (JsonToInt(*j, index) && index >= 0 && static_cast<size_t>(index) < names.size()) {
        v = index;
        return;
    }
    Fail(name, "expected 0.." + std::to_string(names.size() - 1) + " or one of " + choices() +
                   ", got " + Describe(*j));
}

void JsonFieldReader::OnFloat(std::string_view name, float& v) {
    if (const json* j = Take(name)) {
        if (!JsonToFloat(*j, v)) {
            Fail(name, "expected a number, got " + Describe(*j));
        }
    }
}

void JsonFieldReader::OnString(std::string_view name, std::string& v) {
    if (const json* j = Take(name)) {
        if (j->is_string()) {
            v = j->get_ref<const std::string&>();
        } else {
            Fail(name, "expected text, got " + Describe(*j));
        }
    }
}

void JsonFieldReader::OnVector(std::string_view name, float* components, int count) {
    const json* j = Take(name);
    if (!j) {
        return;
    }
    if (!j->is_array() || static_cast<int>(j->size()) != count) {
        Fail(name,
             "expected an array of " + std::to_string(count) + " numbers, got " + Describe(*j));
        return;
    }
    // Components are gathered here and copied only when all are numbers, so a bad third value does
    // not leave the first two changed.
    float read[4] = {0, 0, 0, 0};
    for (int i = 0; i < count && i < 4; ++i) {
        if (!JsonToFloat((*j)[i], read[i])) {
            Fail(name, "expected an array of numbers, got " + Describe(*j));
            return;
        }
    }
    for (int i = 0; i < count && i < 4; ++i) {
        components[i] = read[i];
    }
}

namespace {
bool ParseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    // Alpha starts at 255 for the short form: "#FF8000" has (7 - 1) / 2 = 3 pairs, giving 255,
    // 128, 0 and the untouched 255. The output is written only after the last pair, because
    // OnColor passes the field itself and may still report an error.
    unsigned channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        const std::string pair = text.substr(1 + i * 2, 2);
        char* end = nullptr;
        const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) {
            return false;
        }
        channels[i] = static_cast<unsigned>(value);
    }
    out = Color::FromRgba8(channels[0], channels[1], channels[2], channels[3]);
    return true;
}
} // namespace

void JsonFieldReader::OnColor(std::string_view name, Color& v) {
    const json* j = Take(name);
    if (!j) {
        return;
    }
    // Text that does not parse falls through to the common error at the end.
    if (j->is_string() && ParseHexColor(j->get<std::string>(), v)) {
        return;
    }
    if (j->is_array() && (j->size() == 3 || j->size() == 4)) {
        // Three channels leave alpha at 1, so [1, 0.5, 0] becomes 1, 0.5, 0, 1. Array channels are
        // stored as given, without the 0..255 scale of the hex form.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j->size(); ++i) {
            if (!JsonToFloat((*j)[i], c[i])) {
                Fail(name, "expected colour channels as numbers, got " + Describe(*j));
                return;
            }
        }
        v = {c[0], c[1], c[2], c[3]};
        return;
    }
    Fail(name, "expected a colour ([r, g, b, a] or \"#RRGGBBAA\"), got " + Describe(*j));
}

void JsonFieldReader::OnTemplate(std::string_view name, TemplateRef& v) {
    const json* j = Take(name);
    if (!j) {
        return;
    }
    if (j->is_null()) {
        v = {};
        return;
    }
    // The contains test must precede the indexing: operator[] on a const json does not insert a
    // missing key and has no defined result for one.
    if (!j->is_object() || !j->contains("template") || !(*j)["template"].is_string()) {
        Fail(name, "expected {\"template\": \"Name\"}, got " + Describe(*j));
        return;
    }
    const std::string templateName = (*j)["template"].get<std::string>();
    // Without a target scene the template counts as not found. The field changes only after a
    // successful lookup.
    auto found = _context.TargetScene ? _context.TargetScene->FindTemplate(templateName) : nullptr;
    if (!found) {
        Fail(name, "no template named '" + templateName + "'");
        return;
    }
    v.Name = templateName;
    v.Value = std::move(found);
}

// Resolves "." to the object itself and "./Gun/Muzzle" to a descendant of it. Other paths start at
// the instance root when there is one, where an empty path means the root, and otherwise go to the
// scene. There is no fallback to the scene from an instance, so a path missing there gives
// nullptr.
GameObject* ResolveReferencePath(const ReferenceContext& context, std::string_view path) {
    if (path == ".") {
        return context.Self;
    }
    if (path.substr(0, 2) == "./") {
        return context.Self ? context.Self->FindChild(path.substr(2)) : nullptr;
    }
    if (context.InstanceRoot) {
        return path.empty() ? context.InstanceRoot : context.InstanceRoot->FindChild(path);
    }
    return context.TargetScene ? context.TargetScene->Find(path) : nullptr;
}

void JsonFieldReader::OnReference(std::string_view name, ReferenceSlot& slot) {
    const json* j = Take(name);
    if (!j) {
        return;
    }
    std::string error;
    if (j->is_null()) {
        // The result can be ignored, as the handle slots accept nullptr without a check.
        slot.Assign(nullptr, error);
        return;
    }
    if (!j->is_object() || !j->contains("ref") || !(*j)["ref"].is_string()) {
        Fail(name, "expected {\"ref\": \"Path/To/Object\"}, got " + Describe(*j));
        return;
    }
    const std::string& path = (*j)["ref"].get_ref<const std::string&>();
    GameObject* target = ResolveReferencePath(_context, path);
    if (!target) {
        Fail(name, "no object at '" + path + "'");
        return;
    }
    // Finding the object is not enough: a handle to a component type also needs that component on
    // it, and the slot supplies the reason when it is missing.
    if (!slot.Assign(target, error)) {
        Fail(name, error);
    }
}

void JsonFieldReader::OnAsset(std::string_view name, AssetSlot& slot) {
    const json* j = Take(name);
    if (!j) {
        return;
    }
    if (!j->is_string()) {
        Fail(name, "expected an asset path, got " + Describe(*j));
        return;
    }
    std::string error;
    if (!slot.Load(j->get_ref<const std::string&>(), error)) {
        Fail(name, error);
    }
}

void JsonFieldReader::OnList(std::string_view name, ListSlot& list) {
    const json* j = Take(name);
    if (!j) {
        return;
    }
    if (!j->is_array()) {
        Fail(name, "expected an array, got " + Describe(*j));
        return;
    }
    // The JSON length replaces the default length: 3 default elements and 2 given leave 2.
    // Elements that remain keep their old contents until visited, so a record that omits a key
    // keeps that element's default.
    list.Resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        // The index becomes part of the name, as in "points[2]", and a list inside a list gives
        // "points[2][0]". The reader and VisitElement must get the same text, or Take would find
        // no match.
        const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
        JsonFieldReader reader((*j)[i], element, _context, _location, _errors);
        list.VisitElement(i, reader, element);
    }
}

void JsonFieldReader::OnRecord(std::string_view name, RecordSlot& record) {
    const json* j = Take(name);
    if (!j) {
        return;
    }
    if (!j->is_object()) {
        Fail(name, "expected an object, got " + Describe(*j));
        return;
    }
    // The nested location calls this reader's own, so a message reads outward to inward, with the
    // record's field before the inner one. Capturing this and the name view is sound because the
    // nested reader ends with this call.
    JsonFieldReader reader(
        *j, _context, [this, name] { return _location() + ": field '" + std::string(name) + "'"; },
        _errors);
    record.Visit(reader);
    // Only the nested reader knows which keys of the record were claimed, so it has to report them
    // before it goes away.
    reader.ReportUnknownKeys({});
}

// Reports keys that no field claimed, except the reserved ones, which the caller allows in the
// same object without a field for them.
void JsonFieldReader::ReportUnknownKeys(std::initializer_list<std::string_view> reserved) {
    if (_element) {
        if (_usedCount == 0 &&
            std::find(reserved.begin(), reserved.end(), _elementName) == reserved.end()) {
            _errors.push_back(_location() + ": unknown field '" + std::string(_elementName) + "'");
        }
        return;
    }
    if (!_values.is_object()) {
        return;
    }
    // Reaching the end with the replay intact means exactly the recorded fields were asked for, so
    // the keys are not compared again. One field fewer leaves the index short, and one more or a
    // different one clears _earlier; both lead to the full check.
    if (_earlier && _nextEarlier == _earlier->size()) {
        return;
    }
    for (auto it = _values.begin(); it != _values.end(); ++it) {
        const bool isReserved =
            std::find(reserved.begin(), reserved.end(), it.key()) != reserved.end();
        const bool isUsed = IsClaimed(&it.value());
        if (!isReserved && !isUsed) {
            _errors.push_back(_location() + ": unknown field '" + it.key() + "'");
        }
    }
}

} // namespace engine
