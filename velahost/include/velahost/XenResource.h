// Resource files, string lists, messages and output of the host.
//
// A plug-in's resource file (a JSON text file of the host's own format beside the plug-in: the
// plug-in's name with ".rsc") holds string lists, the key-in command table, dialog and item-list
// definitions and sprites. The user preference file holds typed binary resources (four-letter
// type and id). Loaded resources are host-owned copies; release them with xenResource_free.
// User-interface thread only.
#pragma once

#include <cstdarg>

#include "velahost/XenTypes.h"

// Message centre types.
constexpr int XEN_MSG_ERROR = 10;
constexpr int XEN_MSG_WARNING = 11;
constexpr int XEN_MSG_INFO = 12;
constexpr int XEN_MSG_DEBUG = 13;
constexpr int XEN_MSG_ALERT = 16;

// Output fields of xenOutput_rscPrintf.
constexpr int XEN_FIELD_ERROR = 1;
constexpr int XEN_FIELD_PROMPT = 2;
constexpr int XEN_FIELD_STATUS = 3;

// Resource types of the plug-in resource file.
constexpr uint32_t XEN_RTYPE_STRINGLIST = XEN_RTYPE('S', 't', 'r', 'L');
constexpr uint32_t XEN_RTYPE_DIALOG = XEN_RTYPE('d', 'B', 'o', 'x');
constexpr uint32_t XEN_RTYPE_ITEMLIST = XEN_RTYPE('d', 'i', 'l', 't');
constexpr uint32_t XEN_RTYPE_SPRITE = XEN_RTYPE('S', 'p', 'r', 't');

// A loaded string list: entries with an info word each.
struct XenStringList;
using StringListP = XenStringList*;

extern "C" {

// ---- resource files ----
// Opens a resource file: name null = the calling plug-in's own file (the one being loaded or
// whose code runs); mode 0 read-only, 1 read-write. XEN_ERROR (handle null) when it cannot be read.
StatusInt xenResource_openFile(RscFileHandle* handle, const char* name, int mode);
void xenResource_closeFile(RscFileHandle handle);  // null allowed
// Loads resource (type, id) from the file (null: search the plug-in's file): a host-owned
// modifiable copy of its bytes, or null. Release with xenResource_free.
void* xenResource_load(RscFileHandle file, uint32_t type, int id);
void xenResource_free(void* resource);  // null allowed
// Size in bytes of a loaded resource; XEN_ERROR for a pointer not from xenResource_load.
StatusInt xenResource_querySize(const void* resource, uint32_t* size);
// Writes the (modified) bytes of a loaded resource back to its file (size unchanged).
StatusInt xenResource_write(void* resource);
// Adds resource (type, id) of size bytes to a writable file; XEN_ERROR when it exists.
StatusInt xenResource_add(RscFileHandle file, uint32_t type, int id, const void* data, uint32_t size);
// Deletes a loaded resource from its file and releases it.
StatusInt xenResource_delete(void* resource);
// Saves a writable file to disk (also done by xenResource_closeFile).
StatusInt xenResource_flush(RscFileHandle file);

// ---- the user preference file ----
// Opens the user preference file of the session (mode 1 read-write). XEN_ERROR (file null) when
// the session has none.
StatusInt xenDialog_userPrefFileOpen(RscFileHandle* file, int mode);

// ---- string lists ----
// Registers the plug-in's message list and prompt list (string list ids of its resource file).
void xenState_registerStringIds(int messageListId, int promptListId);
// Entries are addressed by their number in the list (as numbered in the resource file).
// Copies entry `index` of string list listId of file (null: the plug-in's) into out,
// at most outSize - 1 bytes and always terminated. XEN_ERROR (out = "") when there is none.
StatusInt xenResource_loadFromStringList(char* out, size_t outSize, RscFileHandle file, int listId,
                                         int index);
StringListP xenStringList_load(RscFileHandle file, int listId);  // null when there is none
void xenStringList_destroy(StringListP list);                    // null allowed
int xenStringList_count(StringListP list);
// The member at position index (0-based, in entry-number order): text (host-owned) and info word.
StatusInt xenStringList_getMember(const char** text, int* info, StringListP list, int index);
StringListP xenStringList_create();  // an empty list, destroyed with xenStringList_destroy
// Inserts a member before position index (-1 or past the end: appends).
StatusInt xenStringList_insertMember(StringListP list, int index, const char* text, int info);

// ---- output ----
// Formats entry `index` of string list listId (printf style, the entry is the format) and shows
// it in field (XEN_FIELD_*). file null: the plug-in's file.
void xenOutput_rscPrintf(int field, RscFileHandle file, int listId, int index, ...);
// Formats entry `index` of string list listId into out (at most outSize - 1 bytes, terminated).
StatusInt xenOutput_rscsPrintf(char* out, size_t outSize, RscFileHandle file, int listId, int index, ...);
StatusInt xenOutput_rscvsPrintf(char* out, size_t outSize, RscFileHandle file, int listId, int index,
                                va_list arguments);
// Adds a message to the message centre: type (XEN_MSG_*), brief text, optional detail text.
void xenOutput_messageCenter(int type, const char* brief, const char* detail, int openAlert);
void xenOutput_error(const char* text);   // an error message
void xenOutput_errorNum(int number);      // host error message number (the host's own list)
void xenOutput_prompt(const char* text);  // the prompt field
void xenOutput_promptNum(int number);     // host prompt number
void xenOutput_status(const char* text);
void xenOutput_beep();

}  // extern "C"
