// The Win32 capture devices: DirectShow. The system device enumerator lists the monikers of the
// video input category; selecting a device binds its moniker to the capture filter and adds the
// filter to a filter graph attached to a capture graph builder (never connected or run); property
// calls go through the filter's IKsPropertySet with a 40-byte property record as both instance
// data and property data.
#include <windows.h>
// windows.h first
#include <dshow.h>

#include <cstring>
#include <string>
#include <vector>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/CaptureDevices.h"

namespace ptz {
namespace {

// Lists the system's video input devices as monikers, keeps one selected and reads or sets its
// driver properties. Enumerate fills the list that Find and Select index into; Select binds the
// chosen moniker to a filter in a graph, and GetProperty and SetProperty ask that filter for its
// property interface. The public methods do their work under one mutex, since they share list,
// selection and graph. A new enumeration replaces the list but not the selection, which is matched
// by moniker, not by index.
template <class T>
void Release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

GUID ToGuid(const PropertySetId& id) {
    GUID g;
    g.Data1 = id.data1;
    g.Data2 = id.data2;
    g.Data3 = id.data3;
    std::memcpy(g.Data4, id.data4, sizeof g.Data4);
    return g;
}

// The record handed to the property interface.
struct PropertyRecord {
    GUID set;
    ULONG id;
    ULONG flags;  // 1 get, 2 set
    LONG value;
    BYTE zero[12];
};
// 16 + 4 + 4 + 4 + 12 bytes; a changed field or added padding stops the build instead of giving
// the driver another layout.
static_assert(sizeof(PropertyRecord) == 40, "the property record is 40 bytes");

constexpr ULONG kGet = 1;
constexpr ULONG kSet = 2;

// Each non-null entry of list_, and current_ too, holds a COM reference of its own. builder_,
// graph_ and filter_ serve current_ and are dropped together.
class DirectShowDevices final : public CaptureDevices {
  public:
    bool Enumerate() override {
        MutexLock lock(mutex_);
        CoInitialize(nullptr);  // per thread; a second call on the same thread only counts up
        ICreateDevEnum* devEnum = nullptr;
        if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                    reinterpret_cast<void**>(&devEnum))))
            return false;
        IEnumMoniker* category = nullptr;
        HRESULT hr = devEnum->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &category, 0);
        Release(devEnum);
        if (hr != S_OK || !category) {  // S_FALSE: the category is empty
            Release(category);
            return false;
        }
        // Reached only with an enumerator in hand, so a failed call or an empty category returns
        // false and leaves the former list and count in place.
        ClearList();
        IMoniker* moniker = nullptr;
        while (count_ < kMaxCaptureDevices && category->Next(1, &moniker, nullptr) == S_OK) {
            // A device without a friendly name still uses up an index: with names on the first and
            // third of three devices, count_ is 3 and list_[1] is null, which IsListed reports as
            // false.
            if (HasFriendlyName(moniker))
                list_[count_] = moniker;
            else
                Release(moniker);
            moniker = nullptr;
            ++count_;
        }
        Release(category);
        return true;
    }

    int Count() override {
        MutexLock lock(mutex_);
        return count_;
    }

    bool IsListed(int index) override {
        MutexLock lock(mutex_);
        return index >= 0 && index < count_ && list_[index] != nullptr;
    }

    int FindIdentity(const std::string& identity) override { return Find(identity); }

    // Parses the name into a moniker and compares that with the listed ones, so the result depends
    // on the last successful Enumerate. An empty, unconvertible, unparsable or unlisted name gives
    // -1.
    int Find(const std::string& displayName) override {
        MutexLock lock(mutex_);
        if (displayName.empty()) return -1;
        // The length -1 makes the count include the ending zero: "abc" needs 4 wide characters,
        // and the buffer comes out terminated for the parser.
        int wide = MultiByteToWideChar(CP_ACP, 0, displayName.c_str(), -1, nullptr, 0);
        if (wide <= 0) return -1;
        std::vector<wchar_t> name(static_cast<std::size_t>(wide));
        MultiByteToWideChar(CP_ACP, 0, displayName.c_str(), -1, name.data(), wide);
        IBindCtx* context = nullptr;
        if (FAILED(CreateBindCtx(0, &context))) return -1;
        ULONG eaten = 0;
        IMoniker* parsed = nullptr;
        int found = -1;
        if (SUCCEEDED(MkParseDisplayName(context, name.data(), &eaten, &parsed)) && parsed) {
            for (int i = 0; i < count_ && found < 0; ++i)
                if (list_[i] && parsed->IsEqual(list_[i]) == S_OK) found = i;
        }
        Release(parsed);
        Release(context);
        return found;
    }

    // An index out of range or a null entry clears the selection. Choosing the device already
    // selected returns early and keeps what was built for it, even if its index has changed.
    void Select(int index) override {
        MutexLock lock(mutex_);
        IMoniker* moniker = index >= 0 && index < count_ ? list_[index] : nullptr;
        if (moniker && current_ && moniker->IsEqual(current_) == S_OK) return;
        ReleaseGraph();
        Release(current_);
        if (!moniker) return;
        current_ = moniker;
        // The list keeps its own reference; without this one the next ClearList could free the
        // selected moniker.
        current_->AddRef();
        // After a failed build current_ stays set, so Selected can still find the device while
        // property calls return kPropertyNoFilter.
        if (!BuildGraph()) ReleaseGraph();
    }

    // Compares monikers afresh on each call, so the index follows the current list; a selected
    // device that the list no longer holds gives -1 although it stays selected.
    int Selected() override {
        MutexLock lock(mutex_);
        if (!current_) return -1;
        for (int i = 0; i < count_; ++i)
            if (list_[i] && list_[i]->IsEqual(current_) == S_OK) return i;
        return -1;
    }

    // A moniker's display name stays when its device is plugged in again.
    std::string SelectedIdentity() override {
        MutexLock lock(mutex_);
        if (!current_) return {};
        IBindCtx* context = nullptr;
        if (FAILED(CreateBindCtx(0, &context))) return {};
        LPOLESTR wide = nullptr;
        std::string name;
        if (SUCCEEDED(current_->GetDisplayName(context, nullptr, &wide)) && wide) {
            // In the ANSI code page, as Find takes it; a name that does not fit it exactly could
            // not be found again, so it counts as none.
            BOOL lossy = FALSE;
            int bytes =
                WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &lossy);
            if (bytes > 1 && !lossy) {
                std::vector<char> ansi(static_cast<std::size_t>(bytes));
                WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, ansi.data(), bytes, nullptr,
                                    &lossy);
                if (!lossy) name = ansi.data();
            }
            CoTaskMemFree(wide);
        }
        Release(context);
        return name;
    }

    // Lists the category anew without touching list_ or count_, and returns true only when it
    // dropped a selection. If the category cannot be listed, the selection stays.
    bool ReleaseSelectedIfGone() override {
        MutexLock lock(mutex_);
        if (!current_) return false;
        CoInitialize(nullptr);
        ICreateDevEnum* devEnum = nullptr;
        if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                    reinterpret_cast<void**>(&devEnum))))
            return false;  // the system cannot tell: nothing is known to be gone
        IEnumMoniker* category = nullptr;
        HRESULT hr = devEnum->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &category, 0);
        Release(devEnum);
        // Tests FAILED rather than S_OK: S_FALSE is a valid answer, an empty category, and must go
        // on to release the selection.
        if (FAILED(hr)) return false;
        bool present = false;
        IMoniker* moniker = nullptr;
        while (!present && category && category->Next(1, &moniker, nullptr) == S_OK) {
            present = moniker->IsEqual(current_) == S_OK;
            Release(moniker);
        }
        Release(category);  // S_FALSE leaves none: the category is empty
        if (present) return false;
        ReleaseGraph();
        Release(current_);
        return true;
    }

    // The caller must set *value beforehand, as it goes into the record passed to the driver; it
    // is overwritten only on success.
    int GetProperty(const PropertySetId& set, std::uint32_t id, std::int32_t* value) override {
        MutexLock lock(mutex_);
        IKsPropertySet* properties = nullptr;
        if (int r = Properties(&properties); r != kPropertyOk) return r;
        PropertyRecord record = Record(set, id, kGet, *value);
        DWORD returned = 0;
        HRESULT hr =
            properties->Get(record.set, id, &record, sizeof record, &record, sizeof record, &returned);
        Release(properties);
        if (FAILED(hr)) return kPropertyFailed;
        *value = record.value;
        return kPropertyOk;
    }

    int SetProperty(const PropertySetId& set, std::uint32_t id, std::int32_t value) override {
        MutexLock lock(mutex_);
        IKsPropertySet* properties = nullptr;
        if (int r = Properties(&properties); r != kPropertyOk) return r;
        PropertyRecord record = Record(set, id, kSet, value);
        HRESULT hr = properties->Set(record.set, id, &record, sizeof record, &record, sizeof record);
        Release(properties);
        return FAILED(hr) ? kPropertyFailed : kPropertyOk;
    }

  private:
    static PropertyRecord Record(const PropertySetId& set, std::uint32_t id, ULONG flags,
                                 std::int32_t value) {
        PropertyRecord record{};
        record.set = ToGuid(set);
        record.id = id;
        record.flags = flags;
        record.value = value;
        return record;
    }

    static bool HasFriendlyName(IMoniker* moniker) {
        IPropertyBag* bag = nullptr;
        if (FAILED(
                moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag))))
            return false;
        VARIANT name;
        VariantInit(&name);
        bool ok = SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr));
        VariantClear(&name);
        Release(bag);
        return ok;
    }

    void ClearList() PTZ_REQUIRES(mutex_) {
        for (IMoniker*& m : list_) Release(m);
        count_ = 0;
    }

    // Needs current_ set. It may stop halfway with some pointers filled, which is why Select calls
    // ReleaseGraph after a false.
    bool BuildGraph() PTZ_REQUIRES(mutex_) {
        if (!builder_ &&
            FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&builder_))))
            return false;
        if (FAILED(current_->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                          reinterpret_cast<void**>(&filter_))))
            return false;
        if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                    reinterpret_cast<void**>(&graph_))))
            return false;
        if (FAILED(builder_->SetFiltergraph(graph_))) return false;
        return SUCCEEDED(graph_->AddFilter(filter_, L"Video Capture"));
    }

    // Copes with a partly built graph, since the Release template skips null pointers. current_ is
    // left to the caller.
    void ReleaseGraph() PTZ_REQUIRES(mutex_) {
        Release(filter_);
        Release(graph_);
        Release(builder_);
    }

    // On kPropertyOk the caller owns a reference and must release it. The other two results tell a
    // missing filter from a filter without the property interface.
    int Properties(IKsPropertySet** properties) PTZ_REQUIRES(mutex_) {
        if (!filter_) return kPropertyNoFilter;
        if (FAILED(filter_->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(properties))) ||
            !*properties)
            return kPropertyNoInterface;
        return kPropertyOk;
    }

    Mutex mutex_;
    IMoniker* list_[kMaxCaptureDevices] PTZ_GUARDED_BY(mutex_) = {};
    int count_ PTZ_GUARDED_BY(mutex_) = 0;
    IMoniker* current_ PTZ_GUARDED_BY(mutex_) = nullptr;
    ICaptureGraphBuilder2* builder_ PTZ_GUARDED_BY(mutex_) = nullptr;
    IGraphBuilder* graph_ PTZ_GUARDED_BY(mutex_) = nullptr;
    IBaseFilter* filter_ PTZ_GUARDED_BY(mutex_) = nullptr;
};

}  // namespace

// C++ runs the initialisation of a local static once even if threads arrive together, so callers
// share one list and one selection.
CaptureDevices& PlatformCaptureDevices() {
    // Deliberately never destroyed: COM may be gone when static destructors run.
    static DirectShowDevices* devices = new DirectShowDevices;
    return *devices;
}

}  // namespace ptz
