// ProjectionKind: how a camera's window lies relative to its view axis. Plain values; thread-safe.
#pragma once

enum ProjectionKind : int {
    Parallel = 0,  // camera off: a parallel projection
    OffAxis = 1,   // perspective, window shifted off the view axis in any direction
    TwoPoint = 2,  // perspective, horizontal view axis, window shifted only vertically
    Centered = 3,  // perspective, window centred on the view axis
};

// True for the four values above.
inline bool IsProjectionKind(int kind) {
    return kind >= Parallel && kind <= Centered;
}
