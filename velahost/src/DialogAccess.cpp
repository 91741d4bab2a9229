// Access strings of dialog items: a published variable (or the host's dialog state) and a member
// path into it. Member layouts come from the "structures" section of the resource file of the
// plug-in that published the variable: {"GuiItemsData": {"eye": {"offset": 64, "type": "point"}}}
// with the types int, uint, double, point (three doubles x, y, z), int[N] and double[N].
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "DialogEngine.h"
#include "velahost/XenState.h"

namespace velahost {

// Turns an access string into a memory address and a scalar type, then copies a number out of or
// into that memory. ReadAccess and WriteAccess both go through Resolve, which takes the member's
// layout from a fixed table for xnDialogState and from the owning plug-in's resource file for any
// other variable. Parsed resource files are kept between calls. Values travel as double whatever
// the stored type, and a mask narrows a 32-bit member to some of its bits.
const std::string* PluginRawJson(RscFileHandle file);
bool FindPublished(const std::string& name, void** address, std::string* structName, Plugin** owner);

namespace {

enum class Scalar { Int, Uint, Double };

struct Member {
    size_t offset = 0;
    Scalar scalar = Scalar::Double;
    std::string type;  // as written
};

// The host's own dialog state record.
bool DialogStateMember(const std::string& name, Member* m) {
    static const std::map<std::string, Member> members = {
        {"lensAngle", {offsetof(DialogState, lensAngle), Scalar::Double, "double"}},
        {"lensLength", {offsetof(DialogState, lensLength), Scalar::Double, "double"}},
        {"lensKind", {offsetof(DialogState, lensKind), Scalar::Int, "int"}},
    };
    auto it = members.find(name);
    if (it == members.end()) return false;
    *m = it->second;
    return true;
}

// Resource files parsed for their structures, by the text of the file.
struct ParsedFiles {
    // The key is the address of the text, not its contents, so only the same string object finds
    // its earlier parse.
    std::map<const std::string*, nlohmann::json> byText;
};

bool StructMember(Plugin* owner, const std::string& structName, const std::string& name, Member* m) {
    Host& h = Host::Get();
    Plugin* saved = h.currentPlugin;
    // PluginRawJson takes no plug-in argument, so the owner is made current just for this call.
    // The previous plug-in is put back before the first return, leaving the caller's state
    // unchanged.
    h.currentPlugin = owner;
    const std::string* raw = PluginRawJson(nullptr);
    h.currentPlugin = saved;
    if (!raw) return false;
    auto& parsed = Host::Get().parts.Get<ParsedFiles>().byText;
    auto it = parsed.find(raw);
    // Parsing with exceptions off yields a discarded value for malformed text. That value is
    // stored too, so a bad file is parsed once and then refused by the check below.
    if (it == parsed.end()) it = parsed.emplace(raw, nlohmann::json::parse(*raw, nullptr, false)).first;
    const nlohmann::json& j = it->second;
    if (j.is_discarded() || !j.contains("structures") || !j["structures"].contains(structName)) return false;
    const auto& s = j["structures"][structName];
    if (!s.contains(name)) return false;
    // A missing offset counts as 0 and a missing type as double. The scalar field is left alone
    // here; Resolve derives it from the type text.
    m->offset = s[name].value("offset", size_t(0));
    m->type = s[name].value("type", std::string("double"));
    return true;
}

// "name.member.x" / "name.member[3]" -> address and scalar type.
bool Resolve(const std::string& access, uint8_t** address, Scalar* scalar) {
    size_t dot = access.find('.');
    if (dot == std::string::npos) return false;
    std::string var = access.substr(0, dot);
    std::string rest = access.substr(dot + 1);
    // "g_guiItemsData.eye.x" splits into member "eye" and sub "x";
    // "g_guiItemsData.bindingIndex[2]" gives member "bindingIndex", index 2 and an empty sub. An
    // index of -1 means no bracket was written.
    std::string member = rest, sub;
    int index = -1;
    size_t dot2 = rest.find('.');
    if (dot2 != std::string::npos) {
        member = rest.substr(0, dot2);
        sub = rest.substr(dot2 + 1);
    }
    size_t bracket = member.find('[');
    if (bracket != std::string::npos) {
        index = std::atoi(member.c_str() + bracket + 1);
        member = member.substr(0, bracket);
    }
    Member m;
    uint8_t* base = nullptr;
    if (var == "xnDialogState") {
        if (!DialogStateMember(member, &m)) return false;
        base = reinterpret_cast<uint8_t*>(xnDialogStateP);
    } else {
        void* addr = nullptr;
        std::string structName;
        Plugin* owner = nullptr;
        if (!FindPublished(var, &addr, &structName, &owner) || !StructMember(owner, structName, member, &m))
            return false;
        base = static_cast<uint8_t*>(addr);
        const std::string& t = m.type;
        int count = 1;
        size_t lb = t.find('[');
        std::string element = lb == std::string::npos ? t : t.substr(0, lb);
        if (lb != std::string::npos) count = std::atoi(t.c_str() + lb + 1);
        if (element == "point") {
            // A point needs an axis: with "eye" at offset 64, "eye.y" resolves to 72, while "eye"
            // alone is refused.
            int axis = sub == "x" ? 0 : sub == "y" ? 1 : sub == "z" ? 2 : -1;
            if (axis < 0) return false;
            m.offset += size_t(axis) * 8;
            m.scalar = Scalar::Double;
        } else {
            if (!sub.empty()) return false;
            m.scalar = element == "int" ? Scalar::Int : element == "uint" ? Scalar::Uint : Scalar::Double;
            if (lb != std::string::npos) {
                // An array is reached one element at a time, so leaving out the index fails like
                // one out of range. For int[4], index 2 adds 8 bytes.
                if (index < 0 || index >= count) return false;
                m.offset += size_t(index) * (m.scalar == Scalar::Double ? 8 : 4);
            } else if (index >= 0) {
                return false;
            }
        }
    }
    *address = base + m.offset;
    *scalar = m.scalar;
    return true;
}

// Counts the zero bits below the lowest set bit: 0x30 gives 4. A zero mask gives 0 instead of
// looping forever.
int Shift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

}  // namespace

bool ReadAccess(const std::string& access, uint32_t mask, double* value) {
    uint8_t* p = nullptr;
    Scalar s;
    if (access.empty() || !Resolve(access, &p, &s)) return false;
    if (s == Scalar::Double) {
        double d;
        std::memcpy(&d, p, 8);
        *value = d;
        return true;
    }
    uint32_t w;
    // With mask 0x30, a stored 0x25 reads as 0x20 >> 4 = 2. Doubles have already returned above,
    // so a mask has no effect on them.
    std::memcpy(&w, p, 4);
    if (mask) {
        *value = double((w & mask) >> Shift(mask));
    } else {
        *value = s == Scalar::Int ? double(int32_t(w)) : double(w);
    }
    return true;
}

bool WriteAccess(const std::string& access, uint32_t mask, double value) {
    uint8_t* p = nullptr;
    Scalar s;
    if (access.empty() || !Resolve(access, &p, &s)) return false;
    if (s == Scalar::Double) {
        std::memcpy(p, &value, 8);
        return true;
    }
    uint32_t w;
    // The word is read first so that the bits outside the mask survive the write.
    std::memcpy(&w, p, 4);
    if (mask) {
        // Writing 2 under mask 0x30 stores 0x20. The final mask drops bits that don't fit the
        // field, so neighbouring flags stay intact.
        uint32_t bits = (uint32_t(int64_t(value)) << Shift(mask)) & mask;
        w = (w & ~mask) | bits;
    } else {
        // Fractions are cut toward zero. Unsigned values go through 64 bits so that those above
        // 2147483647 keep their value.
        w = s == Scalar::Int ? uint32_t(int32_t(value)) : uint32_t(int64_t(value));
    }
    std::memcpy(p, &w, 4);
    return true;
}

}  // namespace velahost
