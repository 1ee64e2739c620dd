#pragma once

#include "platform/Log.h"
#include "platform/Time.h"

#include <string>

// "t=TIME f=FRAME" for a line printed now.
std::string timeStamp(const platform::Time& time);
// One printed log line: "t=… f=… scene: MainMenu", "… log: TEXT", "… error: TEXT", "… sound: NAME",
// "… dev: TEXT".
std::string logLine(const platform::Time& time, platform::Log::Level level, const std::string& text);
