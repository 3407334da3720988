/*
 * Builds whole zip archives as byte strings, with no file on disk. Xlsx and Ods wrap the caller's
 * XML fragments in the few parts each format needs and pass the list to Zip, which writes it into
 * a libzip buffer and reads the buffer back. Fragments go in as they are, without escaping, so the
 * caller answers for their XML, well formed or broken on purpose. Zip reports no error text: bytes
 * it cannot make or read back come out as an empty string.
 */
#pragma once

// Small workbooks made in memory with libzip, for the workbook reader's tests and fuzz target:
// a zip of given parts, and the least .xlsx or .ods around a sheet's XML.

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace libros {

using Partes = std::vector<std::pair<std::string, std::string>>;

// A zip archive of the parts, deflated.
inline std::string Zip(const Partes& partes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memoria = zip_source_buffer_create(nullptr, 0, 0, &error);
    std::string bytes;
    if (!memoria) return bytes;
    // The opened archive takes over one reference to the source and drops it when closed or
    // discarded; this second one keeps the buffer alive to be read afterwards.
    zip_source_keep(memoria);
    if (zip_t* archivo = zip_open_from_source(memoria, ZIP_TRUNCATE, &error)) {
        for (const auto& [nombre, texto] : partes) {
            // The last argument, 0, leaves the bytes owned by `partes`: libzip reads them at
            // zip_close, so they must outlive it.
            zip_source_t* parte = zip_source_buffer(archivo, texto.data(), texto.size(), 0);
            // The archive owns the part's source once the add succeeds; after a failure it is
            // still ours to free. That entry is then left out and the rest go on.
            if (parte && zip_file_add(archivo, nombre.c_str(), parte, ZIP_FL_ENC_UTF_8) < 0) {
                zip_source_free(parte);
            }
        }
        // Closing is what writes the archive into the buffer. A failed close leaves the handle
        // allocated, so it is discarded.
        if (zip_close(archivo) != 0) zip_discard(archivo);
    }
    zip_stat_t estado;
    // Asked after the close, so that the size is that of the finished archive.
    if (zip_source_stat(memoria, &estado) == 0 && zip_source_open(memoria) == 0) {
        bytes.resize(estado.size);
        if (zip_source_read(memoria, bytes.data(), estado.size) < 0) bytes.clear();
        zip_source_close(memoria);
    }
    zip_source_free(memoria);
    zip_error_fini(&error);
    return bytes;
}

inline const std::string Principal = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used twice: as the namespace of the r: prefix and, with an ending such as "/worksheet", as a
// relationship's type.
inline const std::string Relaciones =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const std::string Paquete = "http://schemas.openxmlformats.org/package/2006/relationships";

// The least .xlsx around a sheet's <sheetData> contents and, when given, the shared strings'
// <sst> contents; `hojas` is the workbook's <sheets> contents; `estilos` the <styleSheet>
// contents (<numFmts>, <cellXfs>), when given.
inline std::string Xlsx(
    const std::string& datos, const std::string& textos = {},
    const std::string& hojas = "<sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/>",
    const std::string& estilos = {}) {
    // Named in the relationships only when there are styles, so that the workbook does not point
    // at a part left out below.
    const std::string relacion_estilos = estilos.empty()
                                             ? std::string()
                                             : "<Relationship Id=\"rId3\" Type=\"" + Relaciones +
                                                   "/styles\" Target=\"styles.xml\"/>";
    // The sheet is reached by rId1, so a caller's own `hojas` must use r:id="rId1" to lead to
    // `datos`. Targets are relative to the folder of the part they belong to.
    Partes partes = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + Paquete +
                            "\"><Relationship Id=\"rId1\" Type=\"" + Relaciones +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + Principal + "\" xmlns:r=\"" + Relaciones +
                                "\"><sheets>" + hojas + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + Paquete + "\"><Relationship Id=\"rId1\" Type=\"" + Relaciones +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             Relaciones + "/sharedStrings\" Target=\"sharedStrings.xml\"/>" + relacion_estilos +
             "</Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + Principal + "\"><sheetData>" + datos + "</sheetData></worksheet>"},
    };
    if (!estilos.empty()) {
        partes.emplace_back("xl/styles.xml",
                            "<styleSheet xmlns=\"" + Principal + "\">" + estilos + "</styleSheet>");
    }
    // The relationship rId2 is written either way; without texts it names a part that the zip does
    // not hold.
    if (!textos.empty()) {
        partes.emplace_back("xl/sharedStrings.xml",
                            "<sst xmlns=\"" + Principal + "\">" + textos + "</sst>");
    }
    return Zip(partes);
}

// The least .ods around the contents of <office:spreadsheet>.
// `estilos`: the automatic styles before the body (<style:style> elements).
inline std::string Ods(const std::string& hoja, const std::string& estilos = {}) {
    // Zip keeps the order of the list, so the mimetype entry comes first. Fragments may use the
    // four prefixes declared here: office, style, table and text.
    return Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                {"content.xml",
                 "<office:document-content "
                 "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                 "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">" +
                     (estilos.empty()
                          ? std::string()
                          : "<office:automatic-styles>" + estilos + "</office:automatic-styles>") +
                     "<office:body><office:spreadsheet>" + hoja +
                     "</office:spreadsheet></office:body></office:document-content>"}});
}

}  // namespace libros
