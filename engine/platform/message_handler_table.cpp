/*
 * Keeps a growable array of message and handler pairs, filled by registration and searched
 * linearly for each lookup. The array pointer and its count are shared by the functions here and
 * must change together; releasing resets both, so a later registration starts a new table.
 */
#include "engine/platform/message_handler_table.h"

#include <cstdlib>

DWORD windowActive = 1;

namespace {

int handlerCount = 0;
MessageHandlerRecord* handlers = nullptr;

} // namespace

int registerMessageHandler(UINT message, MessageHandler handler)
{
    for (int i = 0; i < handlerCount; ++i) {
        if (handlers[i].message == message) {
            handlers[i].handler = handler;
            return 1;
        }
    }
    // While handlers is still null, realloc acts as malloc and allocates the first record.
    auto* grown = static_cast<MessageHandlerRecord*>(
        std::realloc(handlers, sizeof(MessageHandlerRecord) * (handlerCount + 1)));
    if (!grown)
        return 0; // the old table stays intact
    handlers = grown;
    handlers[handlerCount].message = message;
    handlers[handlerCount].handler = handler;
    ++handlerCount;
    return 1;
}

MessageHandler findMessageHandler(UINT message)
{
    for (int i = 0; i < handlerCount; ++i) {
        if (handlers[i].message == message)
            return handlers[i].handler;
    }
    return nullptr;
}

int messageHandlerCount()
{
    return handlerCount;
}

void releaseMessageHandlers()
{
    std::free(handlers);
    handlers = nullptr;
    handlerCount = 0;
}
