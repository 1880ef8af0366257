#pragma once

#include <optional>
#include <string>

namespace kinesis::glm {

// The base of every tool offered to the GLM service; a request's tool list
// holds GlmTools. Only subclasses are made.
class GlmTool {
public:
    virtual ~GlmTool() = default;

    // The tool's kind. The base yields a value that nothing sets, so none.
    virtual std::optional<std::string> type() const { return type_; }

protected:
    GlmTool() = default;
    GlmTool(const GlmTool&) = default;
    GlmTool(GlmTool&&) = default;
    GlmTool& operator=(const GlmTool&) = default;
    GlmTool& operator=(GlmTool&&) = default;

private:
    std::optional<std::string> type_;
};

}  // namespace kinesis::glm
