/* The camera library: logs each call with its client text, and its unloading, to "<library>.calls" beside it. A
   variant lacks the entry. */
#include "platform/client_photo.h"

#include "stub_files.h"

#ifndef CLIENT_PHOTO_WITHOUT_ENTRY
void getPhotoForm(const char *client_id)
{
    stub_log(CLIENT_PHOTO_ENTRY_NAME, &client_id, 1);
}
#endif

__attribute__((destructor)) static void unloaded(void)
{
    stub_log("unloaded", NULL, 0);
}
