/*
 * Dispatches control lines to the commands that ControlTable objects register, and provides the
 * argument readers those commands share. Each table's constructor adds pointers to its own entries
 * to one function-local registry. Lookup and help both walk that registry in registration order.
 * Simulator::command takes the first word and finds the command. It prints "OK <name>" only when
 * the command returns true. A false return means the command has already printed its own ERR line.
 */
#include "control.h"

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// Filled before main runs, by the tables' constructors.
std::vector<const ControlCommand *> &registry()
{
    // A function-local static exists before the first table constructor uses it, whatever order
    // the files' static objects are built in.
    static std::vector<const ControlCommand *> commands;
    return commands;
}

bool help(Simulator &, ControlArgs &)
{
    ControlTable::printHelp();
    return true;
}

const ControlTable commands{
    {"help", "", "list the control commands", help},
};

} // namespace

bool ControlArgs::device(int &index)
{
    in >> index;
    // False for negative numbers and for numbers at or past the device count.
    return index >= 0 && size_t(index) < m_devices.size();
}

bool ControlArgs::knownDevice(int &index)
{
    if (device(index))
        return true;
    std::printf("ERR no such device\n");
    return false;
}

bool ControlArgs::onOff()
{
    std::string v;
    in >> v;
    return v == "on" || v == "1";
}

std::string ControlArgs::rest()
{
    std::string joined, word;
    // Words are appended with no separator, so "01 02" becomes "0102", ready for fromHex.
    while (in >> word)
        joined += word;
    return joined;
}

ControlTable::ControlTable(std::initializer_list<ControlCommand> commands) : m_commands(commands)
{
    for (const ControlCommand &command : m_commands) {
        // A name that any earlier table, or an earlier entry of this table, already registered
        // aborts at start-up. The registry points into m_commands, which is only filled here.
        if (find(command.name)) {
            std::fprintf(stderr, "control command %s defined twice\n", command.name);
            std::abort();
        }
        registry().push_back(&command);
    }
}

const ControlCommand *ControlTable::find(const std::string &name)
{
    for (const ControlCommand *command : registry()) {
        if (name == command->name)
            return command;
    }
    return nullptr;
}

void ControlTable::printHelp()
{
    for (const ControlCommand *command : registry()) {
        // A command without arguments shows only its name; the others show name, a blank, then the
        // argument text.
        const std::string usage = *command->args ? std::string(command->name) + ' ' + command->args : command->name;
        std::printf("HELP %-18s %s\n", usage.c_str(), command->help);
    }
}

void Simulator::command(const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    // Blank lines get no answer at all.
    if (word.empty())
        return;
    const ControlCommand *command = ControlTable::find(word);
    if (!command) {
        std::printf("ERR unknown command %s\n", word.c_str());
        return;
    }
    ControlArgs args(in, devices);
    if (command->run(*this, args))
        std::printf("OK %s\n", word.c_str());
}

} // namespace sim
