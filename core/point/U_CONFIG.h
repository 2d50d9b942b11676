#pragma once

#include "platform/DeviceDrivers.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// The point's configuration: the settings the whole system consults for the point's behaviour, loaded from the
// point's row of s_automated_point, the account switches of c_base and the workstation's registry settings, and the
// driver objects of the fiscal register and the Massa-K scales. They keep their last loaded values between loads.

// Loads the configuration on the main thread. Empty when loaded; "Данные отсутствуют." when the point's row cannot
// be read, and then only config_missing changes. Raises for an unreadable "menuType" and for an ATOL driver that
// cannot be created for printing; config_missing is then set, as for a missing row.
QString load_configuration();

extern bool config_missing;

// The point's row of s_automated_point.
extern int use_FR;
extern int point_menu_id;
extern bool use_items_as_menu;        // the point has no menu: goods of s_items serve as menu
extern int menu_root_id;
extern int cash_id;
extern int slip_id;
extern int cash_client_id;
extern int point_service_percent;
extern int use_service_percent;
extern int printsubord;
extern int printsubordinfastfood;
extern int printorder;
extern int printorderpay;
extern int zreportonclose;
extern int askCount;
extern int use_location;
extern int useTableDesign;
extern int use_choose_table;
extern int ask_guest_count;
extern int waitercantakepayment;
extern int point_delete_orders;
extern int search_in_menu;
extern int warehouseid;
extern int with_gifts;
extern int giftpaytype;
extern int warn_about_remains;
extern int block_zero_sale;
extern int useChangePrice;
extern int alwaysUseNote;
extern int old_price_id;
extern QDateTime jTimeStart;
extern QDateTime jTimeEnd;
extern int jTimeStart_hour;
extern int not_allow_negative_remains_sale;
extern int defaultFolderDuringAddClient;
extern int sell_price_id;
extern bool switch_off_after_exit;
extern int rememberAboutDiscount;
extern int cash_can_change_order;
extern int choose_price_type_front;
extern int allowdividepaytype;

// The point's time-tracking point (s_pointurv).
extern int urv_location;
extern int urv_point_location;

// The account's feature switches (c_base).
extern bool m_usediscount;
extern bool m_usedeposit;
extern bool m_usegifts;
extern bool m_usecertificate;
extern bool m_usetarifs;
extern bool m_usechats;
extern bool m_useurvr;

// The workstation's registry settings. Also loaded here: default_lang (U_MULTILANG) and which_fr_use, loyalty_plg,
// sposterminal_plg, round_sale, format_sale (ExtensionUnit).
extern QString cash_control_ip;
extern QString cash_control_port;
extern QString prefix_w;              // barcode prefix of weighed goods
extern QString prefix_c;              // barcode prefix of piece goods
extern int print_tax;
extern int tax_percent;
extern int save_loc_check;
extern int btn_h;                     // menu buttons: height, width, font size and font
extern int btn_w;
extern int btn_size;
extern QString btn_font;
extern bool search_in_global;
extern int not_print_null_pos;
extern int use_micro_f;
extern int use_slim_scale;
extern int use_massa_k;
extern int use_massa_k2;
extern bool massa_k_by_ip;
extern int frac_count_manual;
extern int displ_b;                   // customer display in use
extern int print_guest_count;
extern int search_by_plu;
extern int few_orders;
extern int use_posua;
extern bool use_chat;
extern bool paper_58;
extern QString default_printer;
extern QString default_printer_final;
extern QString default_printer_sub;
extern bool print_note_in_order;
extern bool not_print_combo_staff;
extern bool not_print_precheck_ff;
extern bool preorder_client_inf;
extern bool preorder_client_sum;
extern bool sub_order_emp_client;
extern bool client_photo;
extern bool tarif_end_session_message;
extern bool print_barcode_session;
extern bool HideBarcode;              // order screen buttons hidden
extern bool HideGuest;
extern bool HideObject;
extern bool HideService;
extern bool HideDiscount;
extern int menuType;

// Address of the online fiscal service (option "web_kassa_domen").
extern QString web_kassa_domen;

// Driver objects, released when the program ends.
extern std::unique_ptr<IDrvFR> drv_fr;
extern std::unique_ptr<IFprnM45> drv_atol;
// The micro-F register the settings window tests, made by it.
extern std::unique_ptr<IFprnM45> drv_micro_f;
extern std::unique_ptr<Istix_1c> fr_port_driver;
extern std::unique_ptr<IScale> scale_massa_k;    // Massa-K, old model range (TScaleMassa)
extern std::unique_ptr<IScale> scale_massa_k2;   // Massa-K, new model range (TScale)

// The COM-port register's status check of the print module, filled by the payment subsystem at start-up; the loader
// calls it once after creating fr_port_driver and ignores the answer.
extern std::function<QString()> getFR_PORTstatus_slot;
