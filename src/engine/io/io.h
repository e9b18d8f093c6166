// The io module: everything the game keeps on disk or asks of the operating system.
//   user_dir.h          the per-user data folder and the engine log's place in it
//   file_util.h         whole-file reads, atomic writes, keeping corrupt files aside
//   json_error.h        JSON syntax errors with line and column, for messages
//   config_value.h      typed values of INI files and settings
//   config_file.h       INI-style files (user settings, privacy consent, override file)
//   project_settings.h  the engine's named settings and the settings-override file
//   os.h                platform name, command line, pid and kill, alert, window, links
#pragma once

#include "engine/io/config_file.h"
#include "engine/io/config_value.h"
#include "engine/io/error.h"
#include "engine/io/file_util.h"
#include "engine/io/json_error.h"
#include "engine/io/os.h"
#include "engine/io/project_settings.h"
#include "engine/io/user_dir.h"
