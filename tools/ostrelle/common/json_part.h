// A piece of JSON that one library builds and another puts into its own
// output, as the doctor nests the check's report. The JSON library's type
// stays out of this header: a header that named it would make every file
// that includes the header compile the whole library.
#pragma once

#include <memory>

namespace ostrelle::tool {

class JsonPart {
  public:
    // The JSON itself, defined in common/json.h for the files that write it.
    struct Value;

    JsonPart();  // an empty object
    explicit JsonPart(std::unique_ptr<Value> value);
    JsonPart(const JsonPart& other);
    JsonPart& operator=(const JsonPart& other);
    ~JsonPart();

    const Value& value() const { return *value_; }

  private:
    std::unique_ptr<Value> value_;
};

}  // namespace ostrelle::tool
