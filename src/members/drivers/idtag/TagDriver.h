#pragma once

#include "members/drivers/CardDriver.h"
#include "members/drivers/idtag/TagPort.h"

#include <memory>

namespace dc::drivers::idtag {

// The ID-tag reader of tool 20: reads the tag's number; holds nothing
// between calls, writes nothing.
class TagDriver : public CardDriver {
public:
    explicit TagDriver(std::unique_ptr<TagPort> port) : m_port(std::move(port)) {}

    bool open() override { return m_port->open() >= 0; }
    CardRead read() override;
    CardWriteResult write(const CardWriteRequest &) override { return {}; }
    void close() override {}

private:
    std::unique_ptr<TagPort> m_port;
};

} // namespace dc::drivers::idtag
