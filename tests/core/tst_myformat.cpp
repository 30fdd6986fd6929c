/*
 * Checks how amounts and quantities become text, how the calculator reads an expression, and how
 * the keypad and the about box behave. Before each test function and each data row, init builds a
 * fresh test home, a new global My and a US locale, and cleanup takes them down again, so settings
 * written in one case do not reach the next. The text tests write decimal settings into My, then
 * compare a plain call with the one that also gets a column title. The keypad tests queue their
 * key presses first and then make the call that blocks until the keypad closes.
 */
#include "core/MyFormat.h"
#include "core/forms/CoreForms.h"
#include "core/forms/UnitAbout.h"
#include "core/forms/UnitInPutFee.h"
#include "core/UnitMy.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Column title handed to MyCurrToStrUnit and MyFloatToStrUnit. The tests fill it as {field, unit},
// so the order of the two members matters.
struct TTitle
{
    QString sFieldName;
    int iSetUnit = 10;
};

// Nothing here checks whether FromText could read the text, so the tests pass plain digits with a
// point, even while a German default locale is set.
TMoney Money(const QString& text)
{
    TMoney m;
    TMoney::FromText(text, &m);
    return m;
}

// Works the keypad that the call opens, as a person does, then lets the call return.
void OnKeypad(const std::function<void(TFormInPutFee*)>& steps)
{
    // The timer is queued before the keypad exists and fires once the keypad's own event loop
    // runs. OnKeypad has returned by then, so steps is captured by copy.
    QTimer::singleShot(0, [steps] {
        auto* keypad = qobject_cast<TFormInPutFee*>(QApplication::activeModalWidget());
        // A failure here returns from the lambda alone, not from the test function that is waiting
        // in InPutNumber.
        QVERIFY(keypad);
        steps(keypad);
        // A failed step leaves the keypad open; close it so the call returns.
        if (keypad->isVisible()) keypad->done(2);
    });
}
}

class TstMyFormat : public QObject
{
    Q_OBJECT

private:
    // Only the utility object is needed: no database, no settings.
    std::unique_ptr<TTestHome> m_home;

private slots:
    void init()
    {
        // The test home is made before My and released after it in cleanup, so My lives wholly
        // inside it.
        m_home = std::make_unique<TTestHome>();
        RegisterCoreForms();
        My = new TMy;
        // The expected texts use a comma for grouping and a point for decimals, so the result must
        // not depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The lowest bit is the read right; without it the money texts come out as "*".
        My->curAuthorize[1] = 0xF;
    }
    void cleanup()
    {
        delete My;
        My = nullptr;
        m_home.reset();
        QLocale::setDefault(QLocale::c());
    }

    // A unit of zero or more gives the decimals, -3 and -6 scale to thousands and millions, and 5,
    // 10 and 12 have special meanings. For -3, 123456789 becomes 123456.789 and is shown as
    // 123,457.
    void moneyTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("setUnit");
        QTest::addColumn<bool>("isTax");
        QTest::addColumn<QString>("plain");    // MyCurrToStr, currency 0 and tax 2 decimals
        QTest::addColumn<QString>("byColumn"); // MyCurrToStrUnit with the same unit
        QTest::newRow("two decimals") << "1234.5678" << 2 << false << "1,234.57" << "1,234.57";
        // Units 10 and 12 take the decimals from the settings: 1234.5678 gives 1,235 with the
        // currency's 0 decimals, and 1,234.57 with the tax's 2.
        QTest::newRow("default unit, currency setting") << "1234.5678" << 12 << false << "1,235" << "1,235";
        QTest::newRow("default unit, tax setting") << "1234.5678" << 10 << true << "1,234.57" << "1,234.57";
        // The plain call pads to five decimals, while the column call reads 5 as "use the setting"
        // and rounds to the currency's 0 decimals.
        QTest::newRow("5: decimals for one, setting for the other") << "1234.5678" << 5 << false << "1,234.56780"
                                                                   << "1,235";
        QTest::newRow("9 decimals") << "1" << 9 << false << "1.000000000" << "1";
        QTest::newRow("thousands") << "123456789" << -3 << false << "123,457" << "123,457";
        QTest::newRow("millions") << "123456789" << -6 << false << "123" << "123";
        // -1234.5 lies exactly halfway: rounding to even would give -1,234, so this row pins down
        // the rounding rule.
        QTest::newRow("negative rounds away from zero") << "-1234.5" << 0 << false << "-1,235" << "-1,235";
        QTest::newRow("negative thousands") << "-1500" << -3 << false << "-2" << "-2";
        QTest::newRow("zero") << "0" << 2 << false << "0.00" << "0.00";
        // The sign has to be decided after rounding, otherwise this would read -0.00.
        QTest::newRow("small negative shows no sign") << "-0.001" << 2 << false << "0.00" << "0.00";
    }
    void moneyTexts()
    {
        QFETCH(QString, value);
        QFETCH(int, setUnit);
        QFETCH(bool, isTax);
        QFETCH(QString, plain);
        QFETCH(QString, byColumn);
        // The two settings differ so that the text shows which of them was used.
        My->DecimalCurrencyPoint = 0;
        My->DecimalTaxPoint = 2;
        QCOMPARE(My->MyCurrToStr(Money(value), setUnit, isTax), plain);
        QCOMPARE(My->MyCurrToStrUnit(Money(value), TTitle{"PRICE", setUnit}, isTax), byColumn);
    }

    // Rights 1 and 15 contain the lowest bit, 2 and 0 do not; that bit alone decides about the
    // mask.
    void moneyIsMaskedWithoutTheRight_data()
    {
        QTest::addColumn<int>("cell1");
        QTest::addColumn<bool>("masked");
        QTest::newRow("read right") << 1 << false;
        QTest::newRow("all rights") << 15 << false;
        QTest::newRow("write without read") << 2 << true;
        QTest::newRow("none") << 0 << true;
    }
    void moneyIsMaskedWithoutTheRight()
    {
        QFETCH(int, cell1);
        QFETCH(bool, masked);
        My->curAuthorize[1] = cell1;
        // Zero and a negative amount are included so that neither shows through the mask.
        // Comparing the result of == with the flag checks both directions in one line.
        for (const char* v : {"0", "1234.5", "-7"}) {
            QCOMPARE(My->MyCurrToStr(Money(v), 2, false) == "*", masked);
            QCOMPARE(My->MyCurrToStrUnit(Money(v), TTitle{"PRICE", -3}, true) == "*", masked);
        }
        QCOMPARE(My->MyFloatToStr(12.5, 1), QStringLiteral("12.5"));   // quantities are not money
    }

    // The column call picks its setting from the field name, the plain call knows no field and
    // uses the amount setting.
    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("setUnit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("plain");    // MyFloatToStr: amount 1 decimal
        QTest::addColumn<QString>("byColumn"); // MyFloatToStrUnit: volume 3, weight 2, amount 1
        QTest::newRow("default unit, quantity") << 1234.56 << 10 << "QTY" << "1,234.6" << "1,234.6";
        QTest::newRow("weight column") << 2.5 << 10 << "ITEMWEIGHT" << "2.5" << "2.50";
        // The name contains both words, so the order of the checks matters: volume gives three
        // decimals, weight would give 2.50.
        QTest::newRow("volume wins over weight") << 2.5 << 10 << "VOLUMEWEIGHT" << "2.5" << "2.500";
        QTest::newRow("lower case is no match") << 2.5 << 10 << "volume" << "2.5" << "2.5";
        QTest::newRow("unit 5 is the setting by column") << 2.5 << 5 << "ITEMWEIGHT" << "2.50000" << "2.50";
        QTest::newRow("thousands") << 1234567.0 << -3 << "QTY" << "1,235" << "1,235";
        QTest::newRow("no decimals") << -0.4 << 0 << "QTY" << "0" << "0";
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(int, setUnit);
        QFETCH(QString, field);
        QFETCH(QString, plain);
        QFETCH(QString, byColumn);
        // Three different values make the number of decimals tell which setting was chosen.
        My->DecimalAmountPoint = 1;
        My->DecimalWeightPoint = 2;
        My->DecimalVolumePoint = 3;
        QCOMPARE(My->MyFloatToStr(value, setUnit), plain);
        QCOMPARE(My->MyFloatToStrUnit(value, TTitle{field, setUnit}), byColumn);
    }

    void numberStyleFollowsTheLocale()
    {
        // My already exists at this point, so the texts must follow the default locale of the
        // moment and not one remembered from construction.
        QLocale::setDefault(QLocale(QLocale::German));
        My->DecimalCurrencyPoint = 2;
        QCOMPARE(My->MyCurrToStr(Money("1234567.891"), 10, false), QStringLiteral("1.234.567,89"));
        QLocale::setDefault(QLocale(QLocale::Korean));
        QCOMPARE(My->MyCurrToStr(Money("1234567.891"), 10, false), QStringLiteral("1,234,567.89"));
    }

    // The desktop gives a bare C locale (no grouping): the program's language
    // still writes its numbers grouped.
    void numberTextsFollowTheProgramLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 0;
        QTest::newRow("Korean") << 1;
        QTest::newRow("Chinese") << 2;
        QTest::newRow("Japanese") << 3;
    }
    void numberTextsFollowTheProgramLanguage()
    {
        QFETCH(int, language);
        QLocale::setDefault(QLocale::c());
        My->InitVarAsLanguage(language);
        My->DecimalCurrencyPoint = 2;
        My->DecimalAmountPoint = 2;
        // Money and quantity are both checked because they take their decimals from different
        // settings.
        QCOMPARE(My->MyCurrToStr(Money("1234.567"), 10, false), QStringLiteral("1,234.57"));
        QCOMPARE(My->MyFloatToStr(-1234567.5, 10), QStringLiteral("-1,234,567.50"));
    }

    // Results are written with the locale's decimal sign but without grouping, as in 1235 and
    // 2469.
    void calculator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("amountPoint");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty") << "en_US" << 0 << "" << "0";
        QTest::newRow("precedence") << "en_US" << 0 << "2+3*4" << "14";
        QTest::newRow("parentheses") << "en_US" << 0 << "(2+3)*4" << "20";
        QTest::newRow("division") << "en_US" << 0 << "10/4" << "2.5";
        QTest::newRow("negated parenthesis") << "en_US" << 0 << "-(3)" << "-3";
        QTest::newRow("thousands separator") << "en_US" << 0 << "1,234+1" << "1235";
        // The end of the text closes the open parenthesis: 2*(3+4) = 14.
        QTest::newRow("missing closing parenthesis") << "en_US" << 0 << "2*(3+4" << "14";
        QTest::newRow("blanks inside a number") << "en_US" << 0 << "1 2 + 1" << "13";
        // Reading stops at the second point and the rest is dropped without an error.
        QTest::newRow("second point ends the number") << "en_US" << 0 << "1.2.3" << "1.2";
        // A number has to begin with a digit, so this yields 0 and not 0.5.
        QTest::newRow("leading point") << "en_US" << 0 << ".5" << "0";
        // (10-2)-3 = 5; grouping from the right would give 11.
        QTest::newRow("left to right") << "en_US" << 0 << "10-2-3" << "5";
        QTest::newRow("not a number") << "en_US" << 0 << "abc" << "0";
        // The result keeps 12 significant digits whatever DecimalAmountPoint says.
        QTest::newRow("precision 12 with two amount decimals") << "en_US" << 2 << "1/3" << "0.333333333333";
        // 10 to the power 13 needs 14 digits, more than the 12 kept, hence the exponent.
        QTest::newRow("large in exponent form") << "en_US" << 2 << "1000000*1000000*10" << "1E+13";
        QTest::newRow("decimal comma") << "de_DE" << 0 << "1,5+1" << "2,5";
        QTest::newRow("grouping point") << "de_DE" << 0 << "1.234,5*2" << "2469";
    }
    void calculator()
    {
        QFETCH(QString, locale);
        QFETCH(int, amountPoint);
        QFETCH(QString, expression);
        QFETCH(QString, result);
        QLocale::setDefault(QLocale(locale));
        My->DecimalAmountPoint = quint16(amountPoint);
        QString error;
        QCOMPARE(My->GetCal(expression, &error), result);
        // Even the malformed expressions above give a value and leave the error text empty.
        QVERIFY(error.isEmpty());
    }

    void calculatorRefusesDivisionByZero()
    {
        // The divisor becomes zero only after the parenthesis is worked out. The result is then an
        // empty text, unlike the "0" that an empty expression gives.
        QString error;
        QCOMPARE(My->GetCal("5/(2-2)", &error), QString());
        QVERIFY(!error.isEmpty());
    }

    // ---- the keypad, as a number field opens it

    void keypadTypesIntoTheField()
    {
        QLineEdit edit;
        edit.setText("0");
        // The field goes through 5, "5.", 5.2 and 5.27, then backspace leaves 5.2; Btn00 enters
        // the decimal point.
        OnKeypad([](TFormInPutFee* k) {
            QCOMPARE(k->EditFee->text(), QStringLiteral("0"));
            k->BtnDigits[5]->click();                            // "5", not "05"
            k->Btn00->click();
            k->BtnDigits[2]->click();
            k->BtnDigits[7]->click();
            k->BtnS->click();                                    // backspace
            // Waits with the event loop running, so that the typed keys have arrived before OK
            // takes the text over.
            QTRY_COMPARE(k->EditFee->text(), QStringLiteral("5.2"));
            k->BtnOk->click();
        });
        My->InPutNumber(&edit);
        QCOMPARE(edit.text(), QStringLiteral("5.2"));
    }

    void keypadCancelKeepsTheField_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    void keypadCancelKeepsTheField()
    {
        QFETCH(bool, escape);
        QLineEdit edit;
        edit.setText("1,200");
        OnKeypad([escape](TFormInPutFee* k) {
            // Clearing first makes the keypad differ from the field, so a cancelled value that
            // leaked back would be seen as 9.
            k->BtnClearClick();
            k->BtnDigits[9]->click();
            QTRY_COMPARE(k->EditFee->text(), QStringLiteral("9"));
            if (escape) QTest::keyClick(k, Qt::Key_Escape);
            else k->BtnClose->click();
        });
        My->InPutNumber(&edit);
        QCOMPARE(edit.text(), QStringLiteral("1,200"));
    }

    void keypadEnterIsOk()
    {
        QLineEdit edit;
        edit.setText("12");
        OnKeypad([](TFormInPutFee* k) {
            // The digit is appended to the existing 12; only a lone 0 is replaced, as the first
            // keypad test shows.
            k->BtnDigits[3]->click();
            QTRY_COMPARE(k->EditFee->text(), QStringLiteral("123"));
            QTest::keyClick(k->EditFee, Qt::Key_Return);
        });
        My->InPutNumber(&edit);
        QCOMPARE(edit.text(), QStringLiteral("123"));
        QLabel notAnEdit;
        // No steps are queued for this call, so a keypad that did open would leave the test
        // waiting.
        My->InPutNumber(&notAnEdit);                                // nothing opens
    }

    void aboutBoxOpensOnlyWebPages()
    {
        TFormAbout about;
        about.HomePage = "file:///etc/passwd";
        QVERIFY(!about.SpeedButton1Click());
        // With no home page set, "visit now" says so and opens nothing.
        TMessageRecorder rec;
        // The recorder starts after the file address was refused, so the single message counted
        // below belongs to the empty home page.
        about.HomePage = "";
        QVERIFY(!about.SpeedButton1Click());
        QCOMPARE(rec.texts.size(), 1);
        QVERIFY(!rec.texts.first().isEmpty());
        // Every text contains the empty text, so without an application version the label is
        // checked for "ver" instead.
        QVERIFY(about.LblVersion->text().contains(QCoreApplication::applicationVersion().isEmpty()
                                                      ? QStringLiteral("ver")
                                                      : QCoreApplication::applicationVersion()));
    }
};

// The tests show widgets, so the application object made here has to be a QApplication. The moc
// include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstMyFormat)
#include "tst_myformat.moc"
