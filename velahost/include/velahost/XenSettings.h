// Application settings records stored in a model: IOrbSettings gives a model's ApplicationSettings,
// which keeps binary records by (handler id, record id); XAttributeHandle reads one.
// User-interface thread only.
#pragma once

#include "velahost/XenTypes.h"

class VELAHOST_API ApplicationSettings {
  public:
    virtual ~ApplicationSettings() = default;
    // Stores (replaces) the record (handlerId, id) with size bytes of data. XEN_ERROR for a null
    // data pointer with a nonzero size.
    virtual StatusInt SaveSetting(uint32_t handlerId, uint32_t id, const void* data, uint32_t size) = 0;
    // Removes the record; XEN_ERROR when it does not exist.
    virtual StatusInt DeleteSetting(uint32_t handlerId, uint32_t id) = 0;
    // The model these settings belong to.
    virtual ModelRefP GetModelRef() const = 0;
};

class VELAHOST_API IOrbSettings {
  public:
    // The host's settings service (always available).
    static IOrbSettings& GetCurrentSettings();
    // The application settings of a model; null for a null model. Owned by the host; valid while
    // the model is loaded.
    virtual ApplicationSettings* GetModelApplicationSettings(ModelRefP model) = 0;

  protected:
    virtual ~IOrbSettings() = default;
};

// A read handle on one settings record. A copy of the data is held by the handle, so it stays
// valid even when the record is replaced afterwards.
class VELAHOST_API XAttributeHandle {
  public:
    XAttributeHandle();
    XAttributeHandle(const XAttributeHandle&) = delete;
    XAttributeHandle& operator=(const XAttributeHandle&) = delete;
    ~XAttributeHandle();
    // Looks up the record (handlerId, id) in settings; returns IsValid(). A null settings pointer
    // gives an invalid handle.
    bool Init(const ApplicationSettings* settings, uint32_t handlerId, uint32_t id);
    bool IsValid() const { return valid_; }
    // The record's bytes (null when invalid) and their count (0 when invalid).
    const void* PeekData() const;
    uint32_t GetSize() const;

  private:
    struct Data;
    Data* data_;
    bool valid_;
};
