// ScriptHookRDR2.log, which the host writes when the game starts: whether it
// loaded and started the module, and the failures it met. Two hosts write it,
// each in a format of its own that is nowhere written down, so every line is
// read defensively. Script Hook RDR2:
//
//   // RDR 2 SCRIPT HOOK (build May  3 2022, v1.0.1436.31)
//   [17:46:41] INIT: Started
//   [17:46:41] INIT: Registering script 'Ostrelle.asi' (0x00007FFF1F57F620)
//   [17:48:29] CORE: Started thread 'Ostrelle.asi' (0x00007FFF1F57F620), id 53 active 1
//   [17:48:30] CORE: Launching main() for 'Ostrelle.asi' (0x00007FFF1F57F620), id 53
//   [17:48:31] FATAL: Can't find native 0xA1253A3C870B6843
//
// Script Hook RDR2 V2, which starts scripts without registering them aloud:
//
//   [16:23:19] [INIT] Initializing ScriptHook for Red Dead Redemption 2
//   [16:23:19] Build: Tue Jul 16 14:38:59 2024 Version: 1.9 Tester
//   [17:1:7] [SCRIPTS] Starting audiotest thread for D:\Games\RDR2\Ostrelle.asi with Id 49
//   [17:1:9] [Error] [Invoker] Error executing native 0x89F5E7ADECCCB49C at 0x7FF787F3DE80
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/platform/file_access.h"

namespace ostrelle::tool {

// A log up to this size is read whole; of a larger one, only its last lines
// up to this size: a game start's lines are far fewer.
inline constexpr std::size_t kHostLogLimit = 4 * 1024 * 1024;

// What the bytes of a log say of its last game start (from the last header,
// "INIT: Started" or "[INIT] Initializing"); file, readable and modified stay
// as they are. A log in UTF-16, with its byte order mark or without, is read
// as its UTF-8; a UTF-8 byte order mark is dropped. CR LF, LF and CR alone
// each end a line. A script whose thread started, or whose main() was
// launched, counts as launched: the host starts the thread only to run main().
// moduleName: the module's name in the folder.
HostLog ParseHostLog(std::string_view bytes, std::string_view moduleName = kModuleFile);

// The log that entry names in folder; only a file is read. Of a log larger
// than kHostLogLimit only the tail is read, from a line's start: truncated
// tells. The lines before it are counted, a piece at a time, so that line
// numbers are the file's.
HostLog ReadHostLog(FileAccess& files, const std::filesystem::path& folder,
                    const FolderEntry& entry, std::string_view moduleName = kModuleFile);

}  // namespace ostrelle::tool
