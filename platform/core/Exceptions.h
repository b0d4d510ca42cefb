#pragma once
// The exceptions of the system. Each carries the text the user will read, in Portuguese,
// word for word; handlers that show messages catch `Exception` and show Message().
#include <QString>
#include <exception>
#include <string>

using namespace Qt::StringLiterals;

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A text that is not a valid number or date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A configuration file that cannot be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// Stops the current operation without a message (the platform's silent exception).
class EAbort : public Exception {
public:
    EAbort() : Exception(u"Operation aborted"_s) {}
};
