/* The camera library: "clientPhoto.so" in the program folder. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define CLIENT_PHOTO_ENTRY_NAME "getPhotoForm"

/* Shows the camera window and, before returning, leaves the picture as clients_photo/<client_id>.jpg in the
   program folder; the text "test" shows the camera's own settings instead. client_id is an 8-bit text. */
typedef void client_photo_entry_t(const char *client_id);

client_photo_entry_t getPhotoForm;

#ifdef __cplusplus
}
#endif
