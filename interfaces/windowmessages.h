#pragma once
// The six window messages between a hosted control, the host's view, splitter and frame. The values
// belong to the window services; this header names them for the contract. Needs platform_ui.
//
//   WM_GET_SERIAL_PORT      control -> parent           wParam: sender      result: COM port, 0 none
//   WM_SHOW_DEVICE_TITLE    view -> parent -> frame     lParam: title text  result: 0
//   WM_EVENT_FORMAT_CHANGED control -> view -> frame    lParam: 1 ZMF, 2 NewZMF
//   WM_SAVE_TO_MEMORY_MAP   document -> each view       wParam: EDestination_; nonzero: done
//   WM_SAVE_TO_PARAM_VAULT  document -> each view       nonzero: done
//   WM_DEVICE_MODIFIED      control -> parent           result: 1
#include "platform/ui/windowmessage.h"

using platform::ui::WM_USER;
using platform::ui::WM_GET_SERIAL_PORT;
using platform::ui::WM_SHOW_DEVICE_TITLE;
using platform::ui::WM_EVENT_FORMAT_CHANGED;
using platform::ui::WM_SAVE_TO_MEMORY_MAP;
using platform::ui::WM_SAVE_TO_PARAM_VAULT;
using platform::ui::WM_DEVICE_MODIFIED;
