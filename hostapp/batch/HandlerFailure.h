#pragma once
#include "DbError.h"
#include "ui/Errors.h"

#include <QString>
#include <exception>

// What the last failing event handler of the form raised, recorded by the batch's exception handler (in a
// window it would open the error dialog). A value a control could not convert is the setting's fault; any
// other failure is an error of the run.
struct HandlerFailure {
    bool failed = false;
    bool conversion = false; // a text the control could not read as its number or date
    QString text;            // as the error dialog would show it

    void record(const std::exception& e, const QString& shownText) {
        failed = true;
        conversion = isValueError(e);
        text = shownText;
    }

    // A value the control or the server could not read as the number or date it stands for.
    static bool isValueError(const std::exception& e) {
        if (dynamic_cast<const ui::ConvertError*>(&e)) return true;
        const auto* db = dynamic_cast<const zdb::DbError*>(&e);
        if (!db) return false;
        static const char* const codes[] = {"ORA-01722", "ORA-01858", "ORA-01861",
                                            "ORA-01843", "ORA-01847", "ORA-01840"};
        for (const char* code : codes)
            if (db->message().startsWith(QLatin1String(code))) return true;
        return db->kind() == zdb::DbError::Kind::Conversion;
    }
};
