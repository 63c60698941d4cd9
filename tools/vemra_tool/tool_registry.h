// The registered subcommands, in the order their files registered them.
#pragma once

#include <vector>

#include "tools/vemra_tool/tool_command.h"

std::vector<const ToolCommand*>& ToolCommands();
