-- The month's aids per association: holders, aid granted and
-- regularisations, for the associations under substations ('P'), under
-- boiler plants ('C') or both ('T').
--@denLuna varchar(8)
--@tipPTCT varchar(1)
SELECT Cod, max(DenAsoc) AS Denumire, count(*) AS NrCereri, sum(Cuantum) AS Suma,
       sum(ifnull(RCuantum, 0)) AS RSuma
FROM Ajutoare
WHERE DenLuna = @denLuna AND (@tipPTCT = 'T' OR PTCT = @tipPTCT)
GROUP BY Cod ORDER BY Cod;
