-- The list of the customer search dialog, in name order, for one kind:
-- 0 associations, 1 private customers, 2 tenants with individual invoices,
-- 3 substations and boiler plants, 4 budget-funded customers, 5 foremen.
-- The dialog relies on the positions: associations Cod 3, Tip 4, Denumire 5;
-- tenants Cod 6, Denumire 7 and the address; the others Cod and Denumire
-- first. procFiltruNom gives the same columns.
--@TipAbonat int
IF @TipAbonat = 0
SELECT * FROM JetNomenclatoare...NomAsoc ORDER BY Denumire, Cod;
IF @TipAbonat = 1
SELECT * FROM JetNomenclatoare...NomPriv ORDER BY Denumire, Cod;
IF @TipAbonat = 2
SELECT Cod_PT, PTCT, Cod_Asoc, Sector, Cod_M, Cod, Denumire,
       trim(ifnull(Strada, '') || ' NR. ' || ifnull(Numar, '') ||
            CASE WHEN ifnull(Bloc, '') <> '' THEN ' BL. ' || Bloc ELSE '' END ||
            CASE WHEN ifnull(Sc, '') <> '' THEN ' SC. ' || Sc ELSE '' END ||
            CASE WHEN Ap IS NOT NULL THEN ' AP. ' || CAST(Ap AS INTEGER) ELSE '' END) AS Adresa
FROM JetNomenclatoare...NomLoca ORDER BY Denumire, Cod;
IF @TipAbonat = 3
SELECT P.Cod, P.Denumire, P.Cartier, P.Adresa, P.Sector, M.Denumire AS Maistru
FROM JetNomenclatoare...NomPTCT AS P LEFT JOIN JetNomenclatoare...NomMaist AS M ON M.Cod = P.Maistru
ORDER BY P.Denumire, P.Cod;
IF @TipAbonat = 4
SELECT Cod, Denumire, trim(ifnull(Strada, '') || ' ' || ifnull(Numar, '')) AS Adresa, CUI, Telefon
FROM JetNomenclatoare...NomPriv WHERE Bugetar <> 0 ORDER BY Denumire, Cod;
IF @TipAbonat = 5
SELECT * FROM JetNomenclatoare...NomMaist ORDER BY Denumire, Cod;
IF @TipAbonat NOT BETWEEN 0 AND 5
SELECT NULL AS Cod, NULL AS Denumire WHERE 0;
