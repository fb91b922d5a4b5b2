// The LibreOffice Calc bridge over UNO. It never bootstraps an office itself: the
// program starts the office and this plugin connects to it through a named pipe.
#include "calc_bridge_api.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ustring.hxx>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;
using rtl::OUString;
using rtl::OUStringToOString;

struct OctCalcSession {
    Reference<uno::XComponentContext> remote;
    Reference<frame::XDesktop2> desktop;
    Reference<lang::XComponent> document;
    Reference<sheet::XSpreadsheet> sheet;
};

namespace {

const char *kProgramDir = "/usr/lib/libreoffice/program";

void setError(char *error, int size, const std::string &text)
{
    if (!error || size <= 0)
        return;
    const std::size_t n = std::min<std::size_t>(text.size(), std::size_t(size - 1));
    std::memcpy(error, text.data(), n);
    error[n] = '\0';
}

std::string utf8(const OUString &text) { return OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr(); }

OUString fromUtf8(const char *text)
{
    return OUString(text ? text : "", text ? std::strlen(text) : 0, RTL_TEXTENCODING_UTF8);
}

// Runs an office call; a failure becomes the error text and a zero result.
template <class F>
int guarded(char *error, int size, F &&f)
{
    try {
        return f();
    } catch (const uno::Exception &e) {
        setError(error, size, "office: " + utf8(e.Message));
    } catch (const std::exception &e) {
        setError(error, size, e.what());
    } catch (...) {
        setError(error, size, "office: unknown failure");
    }
    return 0;
}

Reference<uno::XComponentContext> localContext()
{
    static Reference<uno::XComponentContext> context = [] {
        const OUString dir = OUString::createFromAscii(kProgramDir);
        rtl::Bootstrap::set(OUString("URE_BOOTSTRAP"), "vnd.sun.star.pathname:" + dir + "/fundamentalrc");
        return cppu::defaultBootstrap_InitialComponentContext("file://" + dir + "/unorc");
    }();
    return context;
}

// A session that did not make the document itself reads the last spreadsheet open.
void findSheet(OctCalcSession *s)
{
    if (s->sheet.is())
        return;
    const Reference<container::XEnumeration> e = s->desktop->getComponents()->createEnumeration();
    while (e->hasMoreElements()) {
        const Reference<sheet::XSpreadsheetDocument> doc(e->nextElement(), uno::UNO_QUERY);
        if (!doc.is())
            continue;
        const Reference<container::XIndexAccess> sheets(doc->getSheets(), UNO_QUERY_THROW);
        s->sheet.set(sheets->getByIndex(0), UNO_QUERY_THROW);
    }
}

Reference<table::XCellRange> range(const OctCalcSession *s, int64_t row, int64_t column, int64_t rows,
                                   int64_t columns)
{
    if (!s->sheet.is())
        throw std::runtime_error("no active sheet");
    if (row < 0 || column < 0 || rows < 1 || columns < 1 || row + rows > 1048576 || column + columns > 16384)
        throw std::runtime_error("cell outside the sheet");
    return s->sheet->getCellRangeByPosition(sal_Int32(column), sal_Int32(row), sal_Int32(column + columns - 1),
                                            sal_Int32(row + rows - 1));
}

} // namespace

extern "C" {

int octcalc_api_version(void) { return OCTCALC_API_VERSION; }

OctCalcSession *octcalc_connect(const char *pipeName, int timeoutMs, char *error, int errorSize)
{
    OctCalcSession *session = nullptr;
    guarded(error, errorSize, [&] {
        const auto context = localContext();
        const Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(context);
        const OUString url = "uno:pipe,name=" + fromUtf8(pipeName) + ";urp;StarOffice.ComponentContext";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            try {
                Reference<uno::XComponentContext> remote(resolver->resolve(url), UNO_QUERY_THROW);
                session = new OctCalcSession;
                session->remote = remote;
                session->desktop = frame::Desktop::create(remote);
                return 1;
            } catch (const uno::Exception &e) {
                if (std::chrono::steady_clock::now() >= deadline)
                    throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    return session;
}

int octcalc_new_document(OctCalcSession *s, int hidden, char *error, int errorSize)
{
    return guarded(error, errorSize, [&] {
        const Reference<frame::XComponentLoader> loader(s->desktop, UNO_QUERY_THROW);
        uno::Sequence<beans::PropertyValue> args(1);
        args.getArray()[0].Name = OUString("Hidden");
        args.getArray()[0].Value <<= bool(hidden);
        s->document = loader->loadComponentFromURL(OUString("private:factory/scalc"), OUString("_blank"), 0, args);
        const Reference<sheet::XSpreadsheetDocument> doc(s->document, UNO_QUERY_THROW);
        const Reference<container::XIndexAccess> sheets(doc->getSheets(), UNO_QUERY_THROW);
        s->sheet.set(sheets->getByIndex(0), UNO_QUERY_THROW);
        return 1;
    });
}

int octcalc_set_visible(OctCalcSession *s, int visible, char *error, int errorSize)
{
    return guarded(error, errorSize, [&] {
        const Reference<frame::XModel> model(s->document, UNO_QUERY_THROW);
        const Reference<frame::XController> controller = model->getCurrentController();
        if (controller.is())
            controller->getFrame()->getContainerWindow()->setVisible(visible != 0);
        return 1;
    });
}

int octcalc_write_block(OctCalcSession *s, int64_t row, int64_t column, int rows, int columns,
                        const char *const *cells, char *error, int errorSize)
{
    return guarded(error, errorSize, [&] {
        const Reference<sheet::XCellRangeData> data(range(s, row, column, rows, columns), UNO_QUERY_THROW);
        uno::Sequence<uno::Sequence<uno::Any>> block(rows);
        for (int r = 0; r < rows; ++r) {
            uno::Sequence<uno::Any> line(columns);
            for (int c = 0; c < columns; ++c)
                line.getArray()[c] <<= fromUtf8(cells[std::size_t(r) * std::size_t(columns) + std::size_t(c)]);
            block.getArray()[r] = line;
        }
        data->setDataArray(block);
        return 1;
    });
}

int octcalc_autofit(OctCalcSession *s, int64_t columns, char *error, int errorSize)
{
    return guarded(error, errorSize, [&] {
        if (columns < 1)
            return 1;
        const Reference<table::XColumnRowRange> cols(range(s, 0, 0, 1, columns), UNO_QUERY_THROW);
        const Reference<beans::XPropertySet> props(cols->getColumns(), UNO_QUERY_THROW);
        props->setPropertyValue(OUString("OptimalWidth"), uno::Any(true));
        return 1;
    });
}

int octcalc_read_cell(OctCalcSession *s, int64_t row, int64_t column, char *text, int textSize, int *isText,
                      char *error, int errorSize)
{
    return guarded(error, errorSize, [&] {
        findSheet(s);
        const Reference<table::XCell> cell = range(s, row, column, 1, 1)->getCellByPosition(0, 0);
        const Reference<text::XText> content(cell, UNO_QUERY_THROW);
        setError(text, textSize, utf8(content->getString()));
        if (isText)
            *isText = cell->getType() == table::CellContentType_TEXT ? 1 : 0;
        return 1;
    });
}

int octcalc_column_width(OctCalcSession *s, int64_t column, char *error, int errorSize)
{
    int width = 0;
    guarded(error, errorSize, [&] {
        findSheet(s);
        const Reference<table::XColumnRowRange> cols(range(s, 0, column, 1, 1), UNO_QUERY_THROW);
        const Reference<beans::XPropertySet> props(cols->getColumns(), UNO_QUERY_THROW);
        props->getPropertyValue(OUString("Width")) >>= width;
        return 1;
    });
    return width;
}

int octcalc_document_count(OctCalcSession *s)
{
    char error[16];
    int count = 0;
    guarded(error, sizeof error, [&] {
        const Reference<container::XEnumeration> e = s->desktop->getComponents()->createEnumeration();
        while (e->hasMoreElements()) {
            e->nextElement();
            ++count;
        }
        return 1;
    });
    return count;
}

int octcalc_terminate(OctCalcSession *s, char *error, int errorSize)
{
    return guarded(error, errorSize, [&] {
        const Reference<container::XEnumeration> e = s->desktop->getComponents()->createEnumeration();
        while (e->hasMoreElements()) {
            Reference<util::XModifiable> modifiable(e->nextElement(), uno::UNO_QUERY);
            if (modifiable.is())
                modifiable->setModified(false);
            Reference<util::XCloseable> closeable(modifiable, uno::UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
        }
        s->sheet.clear();
        s->document.clear();
        try {
            s->desktop->terminate();
        } catch (const lang::DisposedException &) {
            // The bridge goes away as the office ends.
        }
        return 1;
    });
}

void octcalc_release(OctCalcSession *s)
{
    if (!s)
        return;
    try {
        delete s;
    } catch (...) {
    }
}

} // extern "C"
