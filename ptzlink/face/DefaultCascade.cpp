#include <cstddef>
#include <cstdint>

#include "ptzlink/face/CascadeModel.h"

namespace ptz {

// Generated at configure time from the committed table file.
extern const uint8_t kDefaultCascadeData[];
extern const size_t kDefaultCascadeSize;

const CascadeModel& DefaultCascade() {
    static const CascadeModel model = [] {
        CascadeModel m;
        if (ParseCascade(kDefaultCascadeData, kDefaultCascadeSize, m) != CascadeError::kOk) {
            // A damaged build rejects every window rather than accepting them.
            m = MakeCascadeLayout();
            for (int16_t& c : m.costs) c = 32767;
        }
        return m;
    }();
    return model;
}

}  // namespace ptz
