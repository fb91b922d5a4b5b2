/* The C interface of the LibreOffice Calc bridge, a plugin loaded at run time so that
   Octavane builds and runs without LibreOffice. Every function catches what the office
   raises and reports it as text; none throws. Rows and columns count from 0. */
#ifndef OCTAVANE_CALC_BRIDGE_API_H
#define OCTAVANE_CALC_BRIDGE_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OCTCALC_API_VERSION 1

typedef struct OctCalcSession OctCalcSession;

int octcalc_api_version(void);

/* Connects to an office that accepts on the named pipe, trying until timeoutMs has
   passed. Returns null and fills error on failure. */
OctCalcSession *octcalc_connect(const char *pipeName, int timeoutMs, char *error, int errorSize);

/* A new spreadsheet document; its first sheet becomes the active sheet. */
int octcalc_new_document(OctCalcSession *session, int hidden, char *error, int errorSize);
int octcalc_set_visible(OctCalcSession *session, int visible, char *error, int errorSize);

/* Writes a block of text cells (UTF-8, row by row) in one call; texts stay texts. */
int octcalc_write_block(OctCalcSession *session, int64_t row, int64_t column, int rows, int columns,
                        const char *const *cells, char *error, int errorSize);

/* Fits the widths of the first `columns` columns of the active sheet. */
int octcalc_autofit(OctCalcSession *session, int64_t columns, char *error, int errorSize);

/* For tests: the text of a cell, whether it is a text cell, and a column's width (1/100 mm). */
int octcalc_read_cell(OctCalcSession *session, int64_t row, int64_t column, char *text, int textSize,
                      int *isText, char *error, int errorSize);
int octcalc_column_width(OctCalcSession *session, int64_t column, char *error, int errorSize);
int octcalc_document_count(OctCalcSession *session);

/* Closes every document without saving and ends the office. */
int octcalc_terminate(OctCalcSession *session, char *error, int errorSize);

/* Releases the program's handles; the office and its documents stay open. */
void octcalc_release(OctCalcSession *session);

#ifdef __cplusplus
}
#endif

#endif
