#pragma once

#include "emulators/backoffice/BackofficeScripts.h"

// A new client "add_client.php" (value: a JSON object of texts parent_id, fio, card, tel, adr, sup_inf, dbir
// "yyyy.MM.dd 00:00:00"): the client joins s_clients, so that the download brings it; "ok", a line break and its
// id, else the reason.
TScriptAnswer add_client(TBackofficeStore &store, const TScriptRequest &request);

// A gift certificate's barcode cleared for an operation "check_certificate.php" (type "sale" or "use", bar_code,
// certificate_id the certificate kind): "001", a line break and the issued certificate's id, else a refusal code, a
// line break and its text.
TScriptAnswer check_certificate(TBackofficeStore &store, const TScriptRequest &request);

// Points spent on gifts "set_gift_points.php" (employee_id, client_id, orderid, idlink, value): the client's points
// are lowered by value; "ok", else the reason.
TScriptAnswer set_gift_points(TBackofficeStore &store, const TScriptRequest &request);

// The demo certificates' barcodes: one sold, one still to sell, both of kind 1.
namespace BackofficeCertificates {
constexpr const char *sold_barcode = "2900000000011";
constexpr int sold_id = 101;
constexpr const char *unsold_barcode = "2900000000028";
constexpr int unsold_id = 102;
}
