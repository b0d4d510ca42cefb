#pragma once
// Every attachment open in this process, so that a server that stops can end at once what its
// connections are running instead of waiting for each statement to finish or time out.

namespace fb {
class TCvDataBase;

// Cancels the statement that each attachment open in the process is running now: it fails with
// the engine's "operation was cancelled" error and the attachment stays usable. Safe from any
// thread; an attachment being opened or closed meanwhile is left alone.
void CancelAllOperations() noexcept;

namespace detail {
// Called by TCvDataBase when it attaches and before it detaches.
void RegisterAttachment(TCvDataBase* db);
void UnregisterAttachment(TCvDataBase* db);
} // namespace detail

} // namespace fb
