// The end-to-end driver: starts a Windows program under Wine and works its windows
// from outside, as a person would. See tests/e2e/README.md.
#pragma once

#include "command_line.h"
#include "controls.h"
#include "dialog_template.h"
#include "file_dialogs.h"
#include "files.h"
#include "image.h"
#include "layout_check.h"
#include "locale_process.h"
#include "mapped_drive.h"
#include "message_boxes.h"
#include "png_encoder.h"
#include "remote_memory.h"
#include "screen_capture.h"
#include "target_process.h"
#include "text.h"
#include "unix_permissions.h"
#include "waiting.h"
#include "window_finder.h"
#include "wine_settings.h"
