#pragma once

#include <QString>

// Takes the client's picture with the camera library clientPhoto.so of the program folder, after asking, when the
// point shows client photos, and records the file in s_clients.photo. Failures are shown.
void take_client_photo(const QString &client_id, int id);
