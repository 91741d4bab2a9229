// The host's sprite: a small RGBA image, reference-counted. UI thread only.
#pragma once

#include <vector>

#include "velahost/ViewManager.h"

namespace velahost {

class SpriteImpl : public ISprite {
  public:
    SpriteImpl(int width, int height, std::vector<uint32_t> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}
    int AddRef() override { return ++count_; }
    int Release() override {
        int c = --count_;
        if (c <= 0) delete this;
        return c;
    }
    void GetSize(int* width, int* height) const override {
        if (width) *width = width_;
        if (height) *height = height_;
    }
    // 0xTTBBGGRR; transparency 255 = not drawn.
    uint32_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

  private:
    ~SpriteImpl() override = default;
    int width_, height_;
    std::vector<uint32_t> pixels_;
    int count_ = 0;
};

}  // namespace velahost
