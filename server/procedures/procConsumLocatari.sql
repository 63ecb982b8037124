-- The individual invoices of one tenant, one row per billed month, oldest
-- first: the year, the month label ("Ian 2025", unique among the tenant's
-- rows, since the window finds a grid row by it), the invoice, the Gcal and
-- lei of hot water and heating, the invoice total and the tenant's name.
-- The window relies on the year first and the label second.
--@Cod int
SELECT F.An AS an,
       substr('IanFebMarAprMaiIunIulAugSepOctNoiDec', F.Luna * 3 - 2, 3) || ' ' || F.An AS Luna,
       F.Nr_Fact, F.DataFact, F.Consum_Apa, F.Consum_Inc, F.Lei_Apa, F.Lei_Inc, F.Lei_Total,
       (SELECT N.Denumire FROM JetNomenclatoare...NomLoca AS N WHERE N.Cod = @Cod) AS nume
FROM FacturiLocatari AS F
WHERE F.Cod = @Cod
ORDER BY F.An, F.Luna;
