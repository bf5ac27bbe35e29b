// The control channel: one command per line on standard input, answered
// "OK <command>" or "ERR <text>". Each concern keeps its commands in a table
// of its own file (control_line.cpp, control_devices.cpp, levels.cpp, ...),
// registered at start-up; "help" lists them all.
#ifndef SIMDEVICE_CONTROL_H
#define SIMDEVICE_CONTROL_H

#include "simulator.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace sim {

// The words of one command line after the command's name.
class ControlArgs
{
public:
    ControlArgs(std::istringstream &in, const std::vector<Device> &devices) : in(in), m_devices(devices) {}

    std::istringstream &in;
    // Reads a device number; false when it names no device.
    bool device(int &index);
    // The same, answering "ERR no such device" when it names none.
    bool knownDevice(int &index);
    // Reads "on" or "1" as true, anything else as false.
    bool onOff();
    // The remaining words joined (hex with blanks in it).
    std::string rest();

private:
    const std::vector<Device> &m_devices;
};

struct ControlCommand
{
    const char *name;
    const char *args;   // as "help" shows them, "" for none
    const char *help;   // what it does
    // True: the dispatcher answers "OK <name>"; false: it printed its ERR.
    bool (*run)(Simulator &sim, ControlArgs &args);
};

// A file's commands. Define one at namespace scope; its construction
// registers it. A name taken twice stops the simulator at start.
class ControlTable
{
public:
    ControlTable(std::initializer_list<ControlCommand> commands);
    ControlTable(const ControlTable &) = delete;
    ControlTable &operator=(const ControlTable &) = delete;

    static const ControlCommand *find(const std::string &name);
    static void printHelp();

private:
    std::vector<ControlCommand> m_commands;
};

} // namespace sim

#endif // SIMDEVICE_CONTROL_H
